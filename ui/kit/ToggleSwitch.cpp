/*
 * Shows a value as a sliding knob and reports taps without changing that value itself. A new value
 * starts the slide, whose frames move the position to the new end; painting takes both the knob's
 * place and the track's colour from that position.
 */
#include "ui/kit/ToggleSwitch.h"

#include "ui/kit/ControlColours.h"

#include <QMouseEvent>
#include <QPainter>

namespace kit
{
ToggleSwitch::ToggleSwitch (bool value, std::function<void (bool)> change, int width, QWidget* parent)
    : QWidget (parent), on (value), onChange (std::move (change)), position (value ? 1.0 : 0.0),
      slide (durationMs, TimedTransition::easeInOut(), [this] (double progress) {
          // Switched on with the knob at 0.4, a progress of 0.5 gives 0.4 + 0.6 × 0.5 = 0.7.
          position = from + ((on ? 1.0 : 0.0) - from) * progress;
          update();
      })
{
    setFixedSize (std::max (width, trackWidth), boxHeight);
    setCursor (Qt::PointingHandCursor);
}

void ToggleSwitch::setValue (bool value)
{
    if (value == on)
        return;
    on = value;
    // Starting from the knob's present place lets a change in mid-slide turn back without a jump.
    from = position;
    slide.start();
}

QRectF ToggleSwitch::trackRect() const
{
    return { 0.0, (boxHeight - trackHeight) / 2.0, static_cast<double> (trackWidth), static_cast<double> (trackHeight) };
}

QColor ToggleSwitch::trackColour() const
{
    return controlColours::blend (controlColours::switchOff, controlColours::switchOn, position);
}

void ToggleSwitch::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (Qt::NoPen);
    const QRectF track = trackRect();
    painter.setBrush (trackColour());
    painter.drawRoundedRect (track, trackHeight / 2.0, trackHeight / 2.0);
    // The knob travels 32 - 16 = 16 px, so position 0.5 puts its left edge at 8.
    const double knobLeft = track.left() + (trackWidth - knobSize) * position;
    painter.setBrush (controlColours::switchKnob);
    painter.drawEllipse (QRectF (knobLeft, track.top(), knobSize, knobSize));
}

void ToggleSwitch::mouseReleaseEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || ! rect().contains (event->position().toPoint()))
        return;
    if (onChange)
        onChange (! on);
}
} // namespace kit
