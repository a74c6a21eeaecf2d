/*
 * Shows a menu model as a popup column and turns pointer and key input into highlights, submenus
 * and choices. Each open submenu is another PopupMenu, owned by its opener and linked back through
 * parentMenu. Motion climbs that chain to the first menu and is handled from there downwards,
 * while SubmenuHoverIntent decides in each menu whether a hover counts and when the open submenu
 * must go. Closing also runs through the chain: hiding a menu closes its submenu, and a choice in
 * a submenu closes its opener. Actions run from a copy of the model, because the menu may be gone
 * by then.
 */
#include "ui/kit/PopupMenu.h"

#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"

#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kit
{
const QColor PopupMenu::surface { 34, 38, 41 };
const QColor PopupMenu::highlight { 58, 63, 67 };
const QColor PopupMenu::hintColour { 136, 146, 150 };
const QColor PopupMenu::headerColour { 112, 122, 126 };
const QColor PopupMenu::switchOn { 239, 255, 174 };
const QColor PopupMenu::switchOff { 84, 92, 96 };
const QColor PopupMenu::thinDividerColour { 0x85, 0x94, 0x9C };

PopupMenu::PopupMenu (MenuModel model, QWidget* parent)
    : QWidget (parent, Qt::Popup | Qt::FramelessWindowHint),
      menu (std::move (model)),
      highlighted (menu.initiallyHighlighted())
{
    // Must come before the resize and the label placement below, since sizeHint and rowRect both
    // read width.
    width = fittingWidth();
    setMouseTracking (true);
    setFocusPolicy (Qt::StrongFocus);
    setAttribute (Qt::WA_OpaquePaintEvent);
    resize (sizeHint());
    clock.start();

    // Selectable rows are labels of their own: selecting and copying text is theirs.
    for (std::size_t i = 0; i < menu.rows().size(); ++i)
    {
        const auto& entry = menu.rows()[i];
        if (entry.kind != MenuEntry::Kind::selectableText)
            continue;
        auto* label = new QLabel (entry.label, this);
        label->setObjectName (QStringLiteral ("selectableText"));
        label->setTextInteractionFlags (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label->setFont (entry.font.value_or (Fonts::roboto (13)));
        QPalette colours = label->palette();
        colours.setColor (QPalette::WindowText, entry.textColour);
        label->setPalette (colours);
        label->setGeometry (rowRect (i).adjusted (12, 0, -12, 0));
    }

    closeTimer.setSingleShot (true);
    connect (&closeTimer, &QTimer::timeout, this, [this]
             {
                 // Brings the hover intent up to the present first; the submenu closes only if the
                 // intent has by then let go of its row.
                 intent.advance (clock.elapsed());
                 if (! intent.openRow())
                     closeSubmenu();
             });
}

// No widget parent is passed on, so the submenu is a top-level popup; its lifetime belongs to the
// opener's submenu pointer.
PopupMenu::PopupMenu (MenuModel model, PopupMenu& opener) : PopupMenu (std::move (model))
{
    parentMenu = &opener;
}

PopupMenu::~PopupMenu()
{
    closeSubmenu();
}

int PopupMenu::rowHeight (const MenuEntry& entry) const
{
    switch (entry.kind)
    {
        // An icon taller than 20 px stretches its row: one of 24 px gives 24 + 8 = 32 instead of
        // 28.
        case MenuEntry::Kind::entry: return std::max (entryHeight, entry.iconSize.height() + 8);
        case MenuEntry::Kind::header: return headerHeight;
        case MenuEntry::Kind::divider: return entry.thinDivider ? thinDividerHeight : dividerHeight;
        case MenuEntry::Kind::selectableText: return entryHeight;
        // With no height its rectangle contains no point, so the pointer can never land on this
        // row.
        case MenuEntry::Kind::focusSink: return 0;
    }
    return 0;
}

int PopupMenu::fittingWidth() const
{
    // The room paintRow gives each part of an entry, so that no label is cut short.
    const QFontMetrics labelMetrics (Fonts::roboto (13));
    const QFontMetrics hintMetrics (Fonts::roboto (12));
    int widest = minimumWidth;
    for (const auto& entry : menu.rows())
    {
        if (entry.kind == MenuEntry::Kind::selectableText)
            widest = std::max (widest, 2 * padding + 24 + QFontMetrics (entry.font.value_or (Fonts::roboto (13))).horizontalAdvance (entry.label) + 2);
        if (entry.kind != MenuEntry::Kind::entry)
            continue;
        const int label = entry.font ? QFontMetrics (*entry.font).horizontalAdvance (entry.label) : labelMetrics.horizontalAdvance (entry.label);
        // The fixed parts are 8 for the column's padding, 12 before the label, 10 at the right
        // edge and 8 of slack: a plain label of 150 px needs 188, so the minimum of 220 wins.
        // These numbers and the ones added below must change together with paintEntry, or labels
        // get elided.
        int row = 2 * padding + 12 + label + 10 + 8;
        if (entry.hasLeadingFigure())
            row += entry.iconSize.width() + 8;
        if (entry.hasSubmenu())
            row += 14;
        else if (! entry.trailingIcon.isEmpty())
            row += entry.iconSize.width() + 6;
        if (entry.checkable)
            row += 32;
        if (! entry.hint.isEmpty())
            row += hintMetrics.horizontalAdvance (entry.hint) + 12;
        widest = std::max (widest, row);
    }
    return widest;
}

QSize PopupMenu::sizeHint() const
{
    int height = 2 * padding;
    for (const auto& entry : menu.rows())
        height += rowHeight (entry);
    return { width, height };
}

// Adds up the heights of the rows above: under a 24 px header, row 1 starts at 4 + 24 = 28. An
// index past the end gives an empty rectangle below the last row.
QRect PopupMenu::rowRect (std::size_t row) const
{
    int top = padding;
    for (std::size_t i = 0; i < row && i < menu.rows().size(); ++i)
        top += rowHeight (menu.rows()[i]);
    const int height = row < menu.rows().size() ? rowHeight (menu.rows()[row]) : 0;
    return { padding, top, width - 2 * padding, height };
}

std::optional<std::size_t> PopupMenu::rowAt (QPoint local) const
{
    for (std::size_t i = 0; i < menu.rows().size(); ++i)
        if (rowRect (i).contains (local))
            return i;
    return std::nullopt;
}

void PopupMenu::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    painter.fillRect (rect(), surface);

    // A row with its submenu open stays lit even when the highlight has moved elsewhere, so it is
    // visible where the submenu belongs.
    for (std::size_t i = 0; i < menu.rows().size(); ++i)
        paintEntry (painter, menu.rows()[i], rowRect (i), highlighted == i || (submenu && intent.openRow() == static_cast<int> (i)));
}

void PopupMenu::paintEntry (QPainter& painter, const MenuEntry& entry, QRect area, bool isHighlighted) const
{
    switch (entry.kind)
    {
        case MenuEntry::Kind::focusSink:
        case MenuEntry::Kind::selectableText: return;
        case MenuEntry::Kind::divider:
            if (entry.thinDivider)
                painter.fillRect (QRectF (area.left() + 8, area.top() + (area.height() - 0.5) / 2.0, area.width() - 16, 0.5), thinDividerColour);
            else
                painter.fillRect (QRect (area.left() + 8, area.center().y(), area.width() - 16, 1), switchOff);
            return;
        case MenuEntry::Kind::header:
        {
            painter.setPen (headerColour);
            painter.setFont (Fonts::flex (11, 500));
            const auto text = area.adjusted (12, 0, -12, 0);
            const auto label = entry.label.toUpper();
            painter.drawText (text, Qt::AlignLeft | Qt::AlignVCenter, label);
            if (! entry.headerDetail.isEmpty())
            {
                painter.setPen (entry.headerDetailColour);
                const int advance = QFontMetrics (painter.font()).horizontalAdvance (label);
                // The detail starts exactly where the label ends, so any gap between them has to
                // be part of the detail text.
                painter.drawText (text.adjusted (advance, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, entry.headerDetail.toUpper());
            }
            return;
        }
        case MenuEntry::Kind::entry: break;
    }

    if (isHighlighted && entry.enabled)
    {
        QPainterPath path;
        path.addRoundedRect (QRectF (area), 4, 4);
        painter.fillPath (path, highlight);
    }

    const QColor text = entry.enabled ? entry.textColour : entry.disabledTextColour;
    int left = area.left() + 12;
    const QSizeF icon (entry.iconSize);
    const double iconTop = area.top() + (area.height() - icon.height()) / 2.0;
    if (entry.hasLeadingFigure())
    {
        // The tint applies only to enabled entries; a disabled icon takes the disabled text
        // colour.
        const QColor tint = entry.enabled && entry.iconTint ? *entry.iconTint : text;
        const QRectF box (QPointF (left, iconTop), icon);
        if (entry.leadingPainter)
            entry.leadingPainter (painter, box, tint);
        else
            Icons::paint (painter, box, entry.leadingIcon, tint);
        left += entry.iconSize.width() + 8;
    }

    // From here right is a cursor moving left: chevron or trailing icon, then mark, then hint each
    // take their share, and the label gets what remains. In a 220 px menu it starts at 215 - 10 =
    // 205, and a chevron moves it to 191.
    int right = area.right() - 10;
    if (entry.hasSubmenu())
    {
        painter.setPen (QPen (text, 1.5));
        const QPointF tip (right - 2, area.center().y() + 0.5);
        painter.drawPolyline (QPolygonF ({ tip + QPointF (-4, -4), tip, tip + QPointF (-4, 4) }));
        right -= 14;
    }
    else if (! entry.trailingIcon.isEmpty())
    {
        Icons::paint (painter, QRectF (QPointF (right - icon.width(), iconTop), icon), entry.trailingIcon, text);
        right -= entry.iconSize.width() + 6;
    }

    if (entry.checkable && entry.mark == MenuEntry::Mark::checkMark)
    {
        if (entry.checked)
        {
            painter.setPen (QPen (text, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const QPointF base (right - 12, area.center().y());
            painter.drawPolyline (QPolygonF ({ base + QPointF (0, 0), base + QPointF (3.5, 3.5), base + QPointF (10, -4) }));
        }
        // The room is taken even when unchecked, so hints and labels do not shift as the mark
        // comes and goes.
        right -= 20;
    }
    else if (entry.checkable)
    {
        // A switch rather than a tick: the entry reads as a setting that stays.
        const QRectF track (right - 24, area.center().y() - 6, 24, 12);
        QPainterPath pill;
        pill.addRoundedRect (track, 6, 6);
        painter.fillPath (pill, entry.checked ? switchOn : switchOff);
        // The 8 px knob keeps a 2 px gap at either end of the 24 px track: it starts at 2 when off
        // and at 14 when on.
        const double knobX = entry.checked ? track.right() - 10 : track.left() + 2;
        painter.setBrush (surface);
        painter.setPen (Qt::NoPen);
        painter.drawEllipse (QRectF (knobX, track.top() + 2, 8, 8));
        right -= 32;
    }

    if (! entry.hint.isEmpty())
    {
        painter.setFont (Fonts::roboto (12));
        painter.setPen (entry.enabled ? hintColour : entry.disabledTextColour);
        const QRect hintArea (left, area.top(), right - left, area.height());
        painter.drawText (hintArea, Qt::AlignRight | Qt::AlignVCenter, entry.hint);
        // Measured while the painter still has the hint's font; the label's font is set just
        // after.
        right -= painter.fontMetrics().horizontalAdvance (entry.hint) + 12;
    }

    painter.setFont (entry.font.value_or (Fonts::roboto (13)));
    painter.setPen (text);
    painter.drawText (QRect (left, area.top(), right - left, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      painter.fontMetrics().elidedText (entry.label, Qt::ElideRight, right - left));
}

// Handles a change of the row under the pointer: reports the old row as left, then offers the new
// one to the intent. Rest and small moves within a row return at once, so a highlight moved by the
// arrow keys stays until the pointer reaches another row.
void PopupMenu::hoverRow (std::optional<std::size_t> row, QPointF global)
{
    if (row == pointerRow)
        return;

    if (pointerRow)
    {
        intent.rowLeft (static_cast<int> (*pointerRow), global, clock.elapsed());
        // The deadline is on this menu's clock, in milliseconds, while the timer wants a delay:
        // 300 ms with the clock at 250 waits 50. A deadline already past waits 0, since a negative
        // interval is no use to a timer.
        if (const auto deadline = intent.closeDeadline())
            closeTimer.start (static_cast<int> (std::max<std::int64_t> (0, *deadline - clock.elapsed())));
    }
    // Stored even if the hover is declined below, so the same row is not offered again until
    // pointerRow is reset.
    pointerRow = row;

    if (! row)
        return;

    const auto& entry = menu.rows()[*row];
    if (! entry.choosable())
        return;

    // Entering a row can also make the intent drop the open one, so the submenu is checked even
    // when this hover is not taken.
    const bool takesHover = intent.rowEntered (static_cast<int> (*row), global);
    if (! intent.openRow())
        closeSubmenu();
    if (! takesHover)
        return;

    highlighted = row;
    if (entry.hasSubmenu())
        openSubmenuOf (*row);
    update();
}

void PopupMenu::openSubmenuOf (std::size_t row)
{
    closeSubmenu();
    submenu = std::make_unique<PopupMenu> (menu.submenu (row), *this);
    const QRect at = rowRect (row);
    // Overlaps this menu by its 4 px padding, and starts 4 px above the row so that the submenu's
    // first row lines up with it: a row at 28 puts the submenu at 24 and its first row at 28
    // again.
    submenu->move (mapToGlobal (QPoint (width - padding, at.top() - padding)));
    intent.opened (static_cast<int> (row), QRectF (submenu->geometry()));
    // A choice in the submenu ends the whole menu.
    connect (submenu.get(), &PopupMenu::entryChosen, this, [this]
             {
                 close();
                 emit entryChosen();
             });
    // Closed by itself (Escape): this menu forgets it.
    connect (submenu.get(), &PopupMenu::closed, this, [this, opened = submenu.get()]
             {
                 // The comparison ignores a signal from a submenu already released or replaced, so
                 // a late one cannot close its successor.
                 if (submenu.get() == opened)
                     closeSubmenu();
             });
    submenu->show();
}

void PopupMenu::closeSubmenu()
{
    closeTimer.stop();
    // Ownership is given up before hide, because hiding emits closed, whose handler would
    // otherwise come back here for the same submenu. With none open only the timer is stopped.
    if (auto* closing = submenu.release())
    {
        intent.closed();
        // Later, because the submenu may be the one whose choice or motion is closing it.
        closing->hide();
        closing->deleteLater();
        update();
    }
}

PopupMenu& PopupMenu::firstMenu()
{
    return parentMenu == nullptr ? *this : parentMenu->firstMenu();
}

PopupMenu* PopupMenu::menuAt (QPointF global)
{
    // Starts at the deepest menu, so where two overlap the submenu on top wins.
    for (auto* candidate = this; candidate != nullptr; candidate = candidate->parentMenu)
        if (candidate->isVisible() && candidate->geometry().contains (global.toPoint()))
            return candidate;
    return nullptr;
}

void PopupMenu::track (QPointF global)
{
    // The first menu decides first: it may close the submenus above it, this one among them.
    if (parentMenu != nullptr)
        parentMenu->track (global);
    // The walk up may have hidden this menu. It still exists then, because closeSubmenu defers the
    // deletion.
    if (isVisible())
        pointerAt (global);
}

void PopupMenu::pointerAt (QPointF global)
{
    if (submenu && submenu->isVisible() && submenu->geometry().contains (global.toPoint()))
    {
        // In the submenu: it stays open however long the pointer rests there.
        pointerRow.reset();
        intent.submenuEntered();
        closeTimer.stop();
        return;
    }

    intent.pointerMoved (global);
    if (submenu && ! intent.openRow())
    {
        // The row under the pointer had its hover ignored on the way; it takes it now.
        closeSubmenu();
        pointerRow.reset();
    }
    hoverRow (rowAt (mapFromGlobal (global).toPoint()), global);
}

void PopupMenu::mouseMoveEvent (QMouseEvent* event)
{
    track (event->globalPosition());
}

void PopupMenu::leaveEvent (QEvent*)
{
    // While a submenu is open the pointer belongs to it, which passes its motion on: a leave
    // then only says that the pointer went to the submenu's window, not where it is.
    if (submenu)
        return;
    hoverRow (std::nullopt, QCursor::pos());
}

void PopupMenu::mousePressEvent (QMouseEvent* event)
{
    event->accept();
    const QPointF global = event->globalPosition();
    if (menuAt (global) != nullptr)
        return;   // the release chooses

    // Outside every menu: all of them close. A press on the anchor is kept from it, so that
    // it does not open the menu again.
    auto& first = firstMenu();
    // When a popup closes on an outside press, Qt can replay that press to the widget below; the
    // attribute stops this for each menu in the chain.
    if (first.menu.anchorArea().contains (global.toPoint()))
        for (auto* menuInChain = this; menuInChain != nullptr; menuInChain = menuInChain->parentMenu)
            menuInChain->setAttribute (Qt::WA_NoMouseReplay);
    first.close();
}

void PopupMenu::mouseReleaseEvent (QMouseEvent* event)
{
    const QPointF global = event->globalPosition();
    // The window receiving the release may not be the one under the pointer, so the menu at that
    // position handles it in its own coordinates.
    if (auto* target = menuAt (global))
        target->releasedAt (global);
}

void PopupMenu::releasedAt (QPointF global)
{
    const auto row = rowAt (mapFromGlobal (global).toPoint());
    // The handler may close the menu, and its owner delete it later: it runs from a copy.
    const MenuModel tappedIn = menu;
    tappedIn.tapEntries (global.toPoint());
    // A tap handler that closed the menu has already dealt with the click, so nothing is chosen as
    // well.
    if (row && isVisible())
        choose (*row);
}

void PopupMenu::choose (std::size_t row)
{
    const auto& entry = menu.rows()[row];
    if (! entry.choosable() || entry.hasSubmenu())
        return;

    if (entry.keepsMenuOpen)
    {
        // The menu stays: its action runs, then its rows show what it changed, the chosen one
        // still highlighted.
        const MenuModel chosenFrom = menu;
        // The entry reference points into the rows that refresh updates, so it is not read after
        // this. This path does not emit entryChosen, which keeps the opening menus up too.
        if (chosenFrom.choose (row) && menu.refresh())
        {
            // The refreshed model may have fewer rows, or this one may no longer be choosable; the
            // highlight is dropped in either case.
            highlighted = row < menu.rows().size() && menu.rows()[row].choosable() ? std::optional (row) : std::nullopt;
            resize (sizeHint());
        }
        update();
        return;
    }

    // The owner may delete this menu once it closes, so the action runs from a copy.
    const MenuModel chosenFrom = menu;
    // Order matters to listeners: closed is emitted first, then entryChosen, which closes the
    // openers in turn, and the action runs last with the menus already hidden.
    close();
    emit entryChosen();
    chosenFrom.choose (row);
}

void PopupMenu::keyPressEvent (QKeyEvent* event)
{
    const auto step = [this] (int direction)
    {
        const auto count = static_cast<int> (menu.rows().size());
        // Without a highlight the search starts just outside the list, so Down lands on row 0 and
        // Up on the last row.
        int at = highlighted ? static_cast<int> (*highlighted) : (direction > 0 ? -1 : count);
        for (int i = 0; i < count; ++i)
        {
            // Adding count keeps the remainder from going negative: with 5 rows, Up from row 0
            // gives (0 - 1 + 5) % 5 = 4. After count tries with nothing choosable the highlight is
            // left alone, and an empty menu never reaches the division.
            at = (at + direction + count) % count;
            if (menu.rows()[static_cast<std::size_t> (at)].choosable())
            {
                highlighted = static_cast<std::size_t> (at);
                update();
                return;
            }
        }
    };

    switch (event->key())
    {
        case Qt::Key_Escape: close(); break;
        case Qt::Key_Down: step (1); break;
        case Qt::Key_Up: step (-1); break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (highlighted)
                choose (*highlighted);
            break;
        default: QWidget::keyPressEvent (event); break;
    }
}

void PopupMenu::hideEvent (QHideEvent* event)
{
    // The submenu goes first, so closed signals come from the deepest menu outwards.
    closeSubmenu();
    QWidget::hideEvent (event);
    // The flag is never cleared, so a menu that is shown and hidden again does not report a second
    // time.
    if (! std::exchange (reportedClosed, true))
        emit closed();
}
} // namespace kit
