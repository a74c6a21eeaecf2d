/*
 * Draws one preset row and runs its mouse handling, options menu and in-place rename. The
 * constructor copies the name, length and tags, so painting does not go back to the preset. A
 * right-button release opens the menu, whose rename entry leads to startRename(), and Enter,
 * Escape and a loss of focus all finish in endRename(). `field` is the mode switch: while it is
 * set, painting and mouse releases do nothing.
 */
#include "ui/transitions/PresetEntry.h"

#include "ui/bridge/ClipTransitionPresetLibraryService.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/InlineTextEditor.h"
#include "ui/kit/MenuHost.h"
#include "ui/kit/StrokeIcon.h"
#include "ui/kit/TimeTexts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace transitions
{
namespace
{
    const QColor nameColour { 0xE3, 0xE8, 0xEA };
    const QColor shapeColour { 0xAF, 0xB9, 0xBD };
    const QColor badgeText { 0xAF, 0xB9, 0xBD };
    const QColor selectedGround { 255, 255, 255, 20 };
    const QColor highlightGround { 255, 255, 255, 13 };
    constexpr QSizeF shapeSize { 26.0, 12.0 };
    constexpr int fieldPadding = 4; // the field's room left and right within the row

    QString fieldStyle()
    {
        return QStringLiteral ("QLineEdit { background: #0C0D0E; border: 1px solid #F4F7F7; border-radius: 2px; padding: 7px;"
                               " color: #E3E8EA; }");
    }
} // namespace

PresetEntry::PresetEntry (kit::MenuHost& menuHost, Preset preset, bool isSelected, Callbacks entryCallbacks, QWidget* parent)
    : HoverWidget (parent), menus (menuHost), shown (preset), selected (isSelected), callbacks (std::move (entryCallbacks))
{
    presetName = bridge::presetName (preset);
    factory = bridge::isFactory (preset);
    // `length` stays empty for a preset without one, and paintEvent() then leaves the badge out
    // and gives the name its room.
    if (bridge::hasLength (preset))
        length = bridge::presetLength (preset);
    tags = bridge::presetTags (preset);
    setMinimumHeight (height);
}

PresetEntry::~PresetEntry()
{
    // The menu lives in the host, which outlives the row, so it is closed here to keep it from
    // staying open for a row that is gone.
    if (optionsMenu)
        menus.close (*optionsMenu);
}

bool PresetEntry::highlighted() const
{
    // The id is kept after the menu has closed, so having one is not enough and the host is asked
    // whether it is still open.
    return optionsMenu && menus.isOpen (*optionsMenu);
}

void PresetEntry::paintEvent (QPaintEvent*)
{
    if (field != nullptr)
        return;
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    const QRectF row = rect();
    if (selected || highlighted() || hovered())
    {
        QPainterPath ground;
        ground.addRoundedRect (row, 4, 4);
        // The selected ground wins over the highlight, so hovering a selected row does not change
        // its look.
        painter.fillPath (ground, selected ? selectedGround : highlightGround);
    }

    double left = 8;
    const QRectF shape (left, (row.height() - shapeSize.height()) / 2.0, shapeSize.width(), shapeSize.height());
    kit::presetShapeIcon (tags).paint (painter, shape, shapeColour, 1.0);
    // The shape spans 8 to 34, so the name starts at x = 42.
    left = shape.right() + 8;

    double right = row.width();
    if (length)
    {
        // The length badge: bars and beats on black at half opacity, 8 px of room either side.
        const QFont mono = kit::Fonts::mono (12);
        const QString text = kit::barsBeatsText (*length);
        const double textWidth = QFontMetricsF (mono).horizontalAdvance (text);
        // A text 40 px wide in a 280 px row gives a 48 px box from 224 to 272, and the name then
        // has to end at 216.
        const QRectF badge (right - 8 - textWidth - 8, (row.height() - 16) / 2.0, textWidth + 8, 16);
        QPainterPath box;
        box.addRoundedRect (badge, 2, 2);
        painter.fillPath (box, QColor (0, 0, 0, 128));
        painter.setFont (mono);
        painter.setPen (badgeText);
        painter.drawText (badge, Qt::AlignCenter, text);
        right = badge.left() - 8;
    }

    painter.setFont (kit::Fonts::roboto (13));
    painter.setPen (nameColour);
    // In a very narrow row `right` can fall left of `left`; the width is then held at 0 instead of
    // going negative.
    const QRectF title (left, 0, std::max (0.0, right - left), row.height());
    painter.drawText (title, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF (painter.font()).elidedText (presetName, Qt::ElideRight, title.width()));
}

void PresetEntry::mouseReleaseEvent (QMouseEvent* event)
{
    // A press that is dragged off the row and released outside it counts as no click.
    if (field != nullptr || ! rect().contains (event->position().toPoint()))
        return;
    if (event->button() == Qt::LeftButton && callbacks.choose)
        callbacks.choose();
    else if (event->button() == Qt::RightButton && ! factory)
        openOptions (event->globalPosition().toPoint());
}

void PresetEntry::openOptions (QPoint globalPosition)
{
    // The menu's actions and its closed handler can run after the row has been deleted, so they
    // hold a guarded pointer and test it first.
    QPointer<PresetEntry> self (this);
    kit::MenuEntry rename;
    rename.label = renameLabel;
    rename.leadingIcon = QStringLiteral ("assets/icons/edit.png");
    rename.action = [self] {
        if (self != nullptr)
            self->startRename();
    };
    kit::MenuEntry remove;
    remove.label = deleteLabel;
    remove.leadingIcon = QStringLiteral ("assets/icons/bin.png");
    remove.textColour = QColor (0xE7, 0x35, 0x50);
    remove.action = [self] {
        if (self != nullptr && self->callbacks.remove)
            self->callbacks.remove();
    };
    kit::MenuModel options ({ rename, kit::MenuEntry::divider(), remove }, alive);
    // The highlight lasts while the menu is open: its end, with or without a choice, repaints.
    options.setClosedHandler ([self] {
        if (self != nullptr)
            self->update();
    });
    optionsMenu = menus.open (std::move (options), globalPosition);
    // Shows the highlight now that the menu is open.
    update();
}

void PresetEntry::startRename()
{
    // Tested here too, since this method is public and can be reached without the menu. A second
    // call keeps the field that is already open.
    if (factory || field != nullptr)
        return;
    if (optionsMenu)
        menus.close (*optionsMenu);
    field = new kit::InlineTextEditor (presetName, true, this);
    field->setStyleSheet (fieldStyle());
    QFont font = kit::Fonts::flex (14, 250, 90);
    field->setFont (font);
    field->setCursorPosition (presetName.size());
    field->selectAll();
    field->setGeometry (rect().adjusted (fieldPadding, 0, -fieldPadding, 0));
    field->show();
    field->setFocus();
    QPointer<PresetEntry> self (this);
    // Escape or the focus leaving ends editing without Enter: the text is dropped, after the
    // event that ended it.
    fieldEnded = field->editing.listen ([self] {
        // The call is queued, and if Enter also ends the editing, endRename (true) has cleared
        // `field` by the time it runs, so the late call does nothing.
        if (self != nullptr && self->field != nullptr && ! self->field->editing.get())
            QMetaObject::invokeMethod (
                self.data(), [self] {
                    if (self != nullptr)
                        self->endRename (false);
                },
                Qt::QueuedConnection);
    });
    connect (field, &QLineEdit::returnPressed, this, [this] { endRename (true); });
    update();
}

void PresetEntry::endRename (bool submit)
{
    // The first way out wins: a later call finds no field and returns.
    if (field == nullptr)
        return;
    const QString text = field->text();
    // Stops listening before the field is hidden, because hiding can take its focus away and would
    // otherwise be heard as another end of editing.
    fieldEnded.reset();
    field->hide();
    // Enter gets here from inside the field's own signal, so the field must not be deleted on the
    // spot.
    field->deleteLater();
    field = nullptr;
    update();
    const QString trimmed = text.trimmed();
    // Typing "  Sweep " for a preset named "Sweep" trims to the same name and calls nothing. The
    // callback comes last, so no member is used after it, even if it leads to this row being
    // deleted.
    if (submit && ! trimmed.isEmpty() && trimmed != presetName.trimmed() && callbacks.rename)
        callbacks.rename (trimmed);
}

void PresetEntry::resizeEvent (QResizeEvent*)
{
    // The rename field is placed by hand, not by a layout, so it has to follow the row's size
    // here.
    if (field != nullptr)
        field->setGeometry (rect().adjusted (fieldPadding, 0, -fieldPadding, 0));
}
} // namespace transitions
