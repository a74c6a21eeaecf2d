/*
 * Paints a label and a field, and opens the choices as a menu when the field is clicked. The
 * selection is an optional index that `setSelected` keeps either empty or inside `choices`, and
 * painting and the menu's check marks rely on that. Choosing an entry only calls `onChange` with
 * its index; the field shows the new choice once the owner calls `setSelected`.
 */
#include "ui/kit/LabelledDropDown.h"

#include "ui/kit/ControlColours.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"
#include "ui/kit/MenuHost.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace kit
{
LabelledDropDown::LabelledDropDown (MenuHost& host, QString labelText, QStringList choiceTexts, std::optional<int> selectedIndex,
                                    std::function<void (int)> change, QWidget* parent)
    : QWidget (parent), menus (host), label (std::move (labelText)), choices (std::move (choiceTexts)), onChange (std::move (change))
{
    // Needs `choices` filled, since the index is checked against it; the member initialisers have
    // done that by now.
    setSelected (selectedIndex);
    setFixedHeight (labelHeight + gap + fieldHeight);
    setSizePolicy (QSizePolicy::Expanding, QSizePolicy::Fixed);
}

LabelledDropDown::Look LabelledDropDown::Look::settings()
{
    return { controlColours::lightGrey, controlColours::fieldSurface, controlColours::fieldText, 13.0, controlColours::midGrey };
}

LabelledDropDown::Look LabelledDropDown::Look::panel()
{
    return { controlColours::midGrey, QColor (0x0C, 0x0D, 0x0E), QColor (0xCA, 0xD4, 0xD7), 14.0, controlColours::midGrey };
}

void LabelledDropDown::setLook (Look look)
{
    colours = std::move (look);
    update();
}

void LabelledDropDown::setSelected (std::optional<int> index)
{
    // An index outside the list becomes no selection: with three choices, 3 and -1 both leave the
    // field empty.
    if (index && (*index < 0 || *index >= choices.size()))
        index.reset();
    if (index == current)
        return;
    current = index;
    update();
}

void LabelledDropDown::setChoices (QStringList choiceTexts, std::optional<int> selectedIndex)
{
    choices = std::move (choiceTexts);
    // The old index belongs to the old list, so it goes before the new one is set. The `update` at
    // the end is needed because `setSelected` returns early, without repainting, when the new
    // selection is none.
    current.reset();
    setSelected (selectedIndex);
    update();
}

QString LabelledDropDown::shownText() const
{
    return current ? choices.at (*current) : QString();
}

QRect LabelledDropDown::fieldRect() const
{
    return { 0, labelHeight + gap, width(), fieldHeight };
}

QSize LabelledDropDown::sizeHint() const
{
    return { 200, labelHeight + gap + fieldHeight };
}

void LabelledDropDown::openChoices()
{
    // A second click while the menu is still open does not open another.
    if (openMenu && menus.isOpen (*openMenu))
        return;
    std::vector<MenuEntry> entries;
    for (int i = 0; i < choices.size(); ++i)
    {
        MenuEntry entry;
        entry.label = choices.at (i);
        entry.checkable = true;
        entry.checked = current == i;
        // The menu may outlive this widget, so the action holds a guarded pointer and does nothing
        // once the widget is gone.
        entry.action = [self = QPointer<LabelledDropDown> (this), i] {
            if (self != nullptr && self->onChange)
                self->onChange (i);
        };
        entries.push_back (std::move (entry));
    }
    // `bottomLeft` is the field's last row, 20 + 24 - 1 = 43; one more pixel puts the menu just
    // under the field, at 44.
    openMenu = menus.open (MenuModel (std::move (entries)), mapToGlobal (fieldRect().bottomLeft() + QPoint (0, 1)));
}

void LabelledDropDown::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setFont (Fonts::roboto (12, 500));
    painter.setPen (colours.label);
    painter.drawText (QRect (0, 0, width(), labelHeight), Qt::AlignLeft | Qt::AlignVCenter, label);

    const QRect field = fieldRect();
    painter.setPen (Qt::NoPen);
    painter.setBrush (colours.field);
    painter.drawRoundedRect (QRectF (field), 4, 4);
    painter.setFont (Fonts::roboto (colours.textSize));
    painter.setPen (colours.text);
    // The right inset of 28 keeps the text clear of the chevron: in a widget 200 wide the text
    // ends at 172 and the chevron starts at 179.
    painter.drawText (field.adjusted (fieldPadding, 0, -(fieldPadding + 20), 0), Qt::AlignLeft | Qt::AlignVCenter, shownText());
    Icons::paint (painter, QRectF (field.right() - 4 - 16, field.top() + (fieldHeight - 16) / 2.0, 16, 16), chevronIcon, colours.chevron);
}

void LabelledDropDown::mouseReleaseEvent (QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && fieldRect().contains (event->position().toPoint()))
        openChoices();
}
} // namespace kit
