#include "ui/kit/PopupMenu.h"

#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"

#include <QFontMetrics>
#include <QKeyEvent>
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

PopupMenu::PopupMenu (MenuModel model, QWidget* parent)
    : QWidget (parent, Qt::Popup | Qt::FramelessWindowHint),
      menu (std::move (model)),
      highlighted (menu.initiallyHighlighted())
{
    width = fittingWidth();
    setMouseTracking (true);
    setFocusPolicy (Qt::StrongFocus);
    setAttribute (Qt::WA_OpaquePaintEvent);
    resize (sizeHint());
    clock.start();

    closeTimer.setSingleShot (true);
    connect (&closeTimer, &QTimer::timeout, this, [this]
             {
                 intent.advance (clock.elapsed());
                 if (! intent.openRow())
                     closeSubmenu();
             });
}

PopupMenu::~PopupMenu()
{
    closeSubmenu();
}

int PopupMenu::rowHeight (const MenuEntry& entry) const
{
    switch (entry.kind)
    {
        case MenuEntry::Kind::entry: return entryHeight;
        case MenuEntry::Kind::header: return headerHeight;
        case MenuEntry::Kind::divider: return dividerHeight;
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
        if (entry.kind != MenuEntry::Kind::entry)
            continue;
        int row = 2 * padding + 12 + labelMetrics.horizontalAdvance (entry.label) + 10 + 8;
        if (! entry.leadingIcon.isEmpty())
            row += 22;
        if (entry.hasSubmenu())
            row += 14;
        else if (! entry.trailingIcon.isEmpty())
            row += 20;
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

    for (std::size_t i = 0; i < menu.rows().size(); ++i)
        paintEntry (painter, menu.rows()[i], rowRect (i), highlighted == i || (submenu && intent.openRow() == static_cast<int> (i)));
}

void PopupMenu::paintEntry (QPainter& painter, const MenuEntry& entry, QRect area, bool isHighlighted) const
{
    switch (entry.kind)
    {
        case MenuEntry::Kind::focusSink: return;
        case MenuEntry::Kind::divider:
            painter.fillRect (QRect (area.left() + 8, area.center().y(), area.width() - 16, 1), switchOff);
            return;
        case MenuEntry::Kind::header:
            painter.setPen (headerColour);
            painter.setFont (Fonts::flex (11, 500));
            painter.drawText (area.adjusted (12, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter, entry.label.toUpper());
            return;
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
    if (! entry.leadingIcon.isEmpty())
    {
        Icons::paint (painter, QRectF (left, area.center().y() - 7, 14, 14), entry.leadingIcon, text);
        left += 22;
    }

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
        Icons::paint (painter, QRectF (right - 14, area.center().y() - 7, 14, 14), entry.trailingIcon, text);
        right -= 20;
    }

    if (entry.checkable)
    {
        // A switch rather than a tick: the entry reads as a setting that stays.
        const QRectF track (right - 24, area.center().y() - 6, 24, 12);
        QPainterPath pill;
        pill.addRoundedRect (track, 6, 6);
        painter.fillPath (pill, entry.checked ? switchOn : switchOff);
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
        right -= painter.fontMetrics().horizontalAdvance (entry.hint) + 12;
    }

    painter.setFont (Fonts::roboto (13));
    painter.setPen (text);
    painter.drawText (QRect (left, area.top(), right - left, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      painter.fontMetrics().elidedText (entry.label, Qt::ElideRight, right - left));
}

void PopupMenu::hoverRow (std::optional<std::size_t> row, QPointF global)
{
    if (row == pointerRow)
        return;

    if (pointerRow)
        intent.rowLeft (static_cast<int> (*pointerRow), global, clock.elapsed());
    pointerRow = row;

    if (intent.tracking())
        closeTimer.start (static_cast<int> (SubmenuHoverIntent::closeDelayMs));

    if (! row)
        return;

    const auto& entry = menu.rows()[*row];
    if (! entry.choosable())
        return;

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
    submenu = std::make_unique<PopupMenu> (menu.submenu (row));
    const QRect at = rowRect (row);
    submenu->move (mapToGlobal (QPoint (width - padding, at.top() - padding)));
    intent.opened (static_cast<int> (row), QRectF (submenu->geometry()));
    // A choice in the submenu ends the whole menu.
    connect (submenu.get(), &PopupMenu::entryChosen, this, [this]
             {
                 close();
                 emit entryChosen();
             });
    submenu->show();
}

void PopupMenu::closeSubmenu()
{
    closeTimer.stop();
    if (submenu)
    {
        intent.closed();
        // Later, because the submenu may be the one whose choice is closing this menu.
        submenu->hide();
        submenu.release()->deleteLater();
        update();
    }
}

void PopupMenu::mouseMoveEvent (QMouseEvent* event)
{
    const QPointF global = event->globalPosition();
    intent.pointerMoved (global);
    if (submenu && ! intent.openRow())
    {
        // The row under the pointer had its hover ignored on the way; it takes it now.
        closeSubmenu();
        pointerRow.reset();
    }
    hoverRow (rowAt (event->position().toPoint()), global);
}

void PopupMenu::leaveEvent (QEvent*)
{
    if (pointerRow)
    {
        intent.rowLeft (static_cast<int> (*pointerRow), QCursor::pos(), clock.elapsed());
        if (intent.tracking())
            closeTimer.start (static_cast<int> (SubmenuHoverIntent::closeDelayMs));
    }
    pointerRow.reset();
}

void PopupMenu::mouseReleaseEvent (QMouseEvent* event)
{
    if (const auto row = rowAt (event->position().toPoint()))
        choose (*row);
}

void PopupMenu::choose (std::size_t row)
{
    const auto& entry = menu.rows()[row];
    if (! entry.choosable() || entry.hasSubmenu())
        return;

    // The owner may delete this menu once it closes, so the action runs from a copy.
    const MenuModel chosenFrom = menu;
    close();
    emit entryChosen();
    chosenFrom.choose (row);
}

void PopupMenu::keyPressEvent (QKeyEvent* event)
{
    const auto step = [this] (int direction)
    {
        const auto count = static_cast<int> (menu.rows().size());
        int at = highlighted ? static_cast<int> (*highlighted) : (direction > 0 ? -1 : count);
        for (int i = 0; i < count; ++i)
        {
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
    closeSubmenu();
    QWidget::hideEvent (event);
    if (! std::exchange (reportedClosed, true))
        emit closed();
}
} // namespace kit
