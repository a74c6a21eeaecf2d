#include "ui/kit/StepperArrows.h"

#include "ui/kit/ControlColours.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>


namespace kit
{
StepperArrows::StepperArrows (std::function<void()> onUp, std::function<void()> onDown, bool highlighted, QWidget* parent)
    : HoverWidget (parent), up (std::move (onUp)), down (std::move (onDown)), lit (highlighted)
{
    setFixedSize (arrowsWidth, arrowsHeight);
}

void StepperArrows::setHighlighted (bool highlighted)
{
    if (highlighted == lit)
        return;
    lit = highlighted;
    update();
}

QColor StepperArrows::backgroundColour() const
{
    return lit ? controlColours::stepperHighlighted : controlColours::stepperSurface;
}

void StepperArrows::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (Qt::NoPen);
    painter.setBrush (backgroundColour());
    painter.drawRoundedRect (QRectF (rect()), 3, 3);

    const double middle = width() / 2.0;
    const auto triangle = [&] (double tipY, double baseY) {
        QPainterPath path;
        path.moveTo (middle, tipY);
        path.lineTo (middle + 4, baseY);
        path.lineTo (middle - 4, baseY);
        path.closeSubpath();
        return path;
    };
    painter.setBrush (hovered() ? controlColours::white : controlColours::lightGrey);
    painter.drawPath (triangle (height() * 0.25 - 2, height() * 0.25 + 2));
    painter.drawPath (triangle (height() * 0.75 + 2, height() * 0.75 - 2));
}

void StepperArrows::mouseReleaseEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || ! rect().contains (event->position().toPoint()))
        return;
    const auto& action = event->position().y() < height() / 2.0 ? up : down;
    if (action)
        action();
}

} // namespace kit
