#include "ui/kit/StepControl.h"

#include "ui/kit/Fonts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kit
{
namespace
{
    const QColor boxColour (0x13, 0x15, 0x17);
    const QColor dimText (0x85, 0x94, 0x9C);
    const QColor brightText (0xE3, 0xE8, 0xEA);

    void paintArrow (QPainter& painter, const QRectF& box, bool up, const QColor& colour)
    {
        const QPointF centre = box.center();
        const double half = 3.0, tip = up ? -1.5 : 1.5;
        QPainterPath arrow;
        arrow.moveTo (centre.x() - half, centre.y() - tip);
        arrow.lineTo (centre.x(), centre.y() + tip);
        arrow.lineTo (centre.x() + half, centre.y() - tip);
        painter.setPen (QPen (colour, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath (arrow);
    }
} // namespace

StepControl::StepControl (Handlers h, QWidget* parent, toolkit::FrameClock& clock)
    : kit::HoverWidget (parent),
      handlers (std::move (h)),
      scaling (scaleMs, TimedTransition::easeInOut(), [this] (double progress) {
          currentScale = scaleFrom + (scaleTarget - scaleFrom) * progress;
          update();
      }, clock)
{
    setFixedSize (boxSize);
    setMouseTracking (true);
    setCursor (Qt::SizeVerCursor);
}

QString StepControl::labelFor (int value)
{
    return value >= 1 ? QStringLiteral ("+%1").arg (value) : QString::number (value);
}

void StepControl::setValue (int value)
{
    if (value == shown)
        return;
    shown = value;
    update();
}

void StepControl::setArrows (bool up, bool down)
{
    showUp = up;
    showDown = down;
    update();
}

QRect StepControl::upArrowRect() const
{
    return { boxSize.width() - arrowsWidth, 0, arrowsWidth, boxSize.height() / 2 };
}

QRect StepControl::downArrowRect() const
{
    return { boxSize.width() - arrowsWidth, boxSize.height() / 2, arrowsWidth, boxSize.height() / 2 };
}

void StepControl::scaleTo (double target)
{
    scaleFrom = currentScale;
    scaleTarget = target;
    scaling.start();
}

void StepControl::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect (QRectF (rect()), 4.0, 4.0);
    painter.fillPath (box, boxColour);

    const QColor colour = hovered() || pressed ? brightText : dimText;
    const QRectF valuePart (0, 0, boxSize.width() - arrowsWidth, boxSize.height());
    painter.save();
    painter.translate (valuePart.center());
    painter.scale (currentScale, currentScale);
    painter.translate (-valuePart.center());
    painter.setFont (Fonts::roboto (14.0));
    painter.setPen (colour);
    painter.drawText (valuePart, Qt::AlignCenter, label());
    painter.restore();

    for (const bool up : { true, false })
    {
        if (up ? ! showUp : ! showDown)
            continue;
        const QRectF arrowBox = up ? upArrowRect() : downArrowRect();
        painter.save();
        painter.translate (arrowBox.center());
        painter.scale (currentScale, currentScale);
        painter.translate (-arrowBox.center());
        paintArrow (painter, arrowBox.translated (up ? QPointF (-2, 2) : QPointF (-2, -2)), up, colour);
        painter.restore();
    }
}

void StepControl::mousePressEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    if (upArrowRect().contains (at) || downArrowRect().contains (at))
        return;
    pressed = true;
    if (handlers.onDown)
        handlers.onDown (*event);
    scaleTo (pressedScale);
}

void StepControl::mouseMoveEvent (QMouseEvent* event)
{
    if (pressed && handlers.onMove)
        handlers.onMove (*event);
}

void StepControl::mouseReleaseEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (! pressed)
    {
        const QPoint at = event->position().toPoint();
        if (showUp && upArrowRect().contains (at) && handlers.onStepUp)
            handlers.onStepUp();
        else if (showDown && downArrowRect().contains (at) && handlers.onStepDown)
            handlers.onStepDown();
        return;
    }
    pressed = false;
    if (handlers.onUp)
        handlers.onUp (*event);
    scaleTo (1.0);
}
} // namespace kit
