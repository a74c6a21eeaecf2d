/*
 * Paints an icon whose colour follows the hover state, and runs the action when the left button is
 * released over the widget.
 */
#include "ui/kit/MoreButton.h"

#include "ui/kit/ControlColours.h"
#include "ui/kit/DelayedToolTip.h"
#include "ui/kit/Icons.h"

#include <QMouseEvent>
#include <QPainter>

namespace kit
{
MoreButton::MoreButton (std::function<void (QPoint)> onAction, QString toolTip, QWidget* parent)
    : HoverWidget (parent), action (std::move (onAction))
{
    setFixedSize (buttonSize, buttonSize);
    setCursor (Qt::PointingHandCursor);
    // Without a text `tip` stays null, which `toolTip()` then returns.
    if (! toolTip.isEmpty())
        tip = new DelayedToolTip (*this, std::move (toolTip));
}

QColor MoreButton::iconColour() const
{
    return hovered() ? controlColours::white : controlColours::midGrey;
}

void MoreButton::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    Icons::paint (painter, QRectF (rect()), icon, iconColour());
}

void MoreButton::mouseReleaseEvent (QMouseEvent* event)
{
    // Sliding off before the release cancels the click. The position is rounded first: x = 23.4
    // counts as 23 and is inside, 23.6 becomes 24 and is outside.
    if (event->button() == Qt::LeftButton && rect().contains (event->position().toPoint()) && action)
        action (event->globalPosition().toPoint());
}
} // namespace kit
