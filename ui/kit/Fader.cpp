/*
 * Turns mouse positions into values from 0 to 1 and draws the slider from the value its owner
 * reports. A pointer position goes through along, which maps both orientations onto one axis, then
 * through setFrom and valueAt, and leaves by onValueChanged. The new value is not stored here, so
 * the grip moves only once current.value returns it and a repaint follows. Painting and hit
 * testing both place the grip with trackGripRect. A press picks either gripDrag or trackPressed,
 * moves follow that choice, and a release clears both.
 */
#include "ui/kit/Fader.h"

#include "ui/kit/paint/MarkerPainters.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kit
{
const QColor Fader::selectedColour { 0x89, 0xE1, 0xFA };
const QColor Fader::automationColour { 0xCA, 0xD4, 0xD7 };

namespace
{
    const QColor tickColour { 0x45, 0x50, 0x54 };
    const QColor innerTickColour { 0x36, 0x3E, 0x43 };
    const QColor grooveColour { 0x14, 0x18, 0x1B };
    const QColor gripColour { 0xCA, 0xD4, 0xD7 };
    const QColor gripLine { 0x14, 0x18, 0x1B };
    constexpr double tickLength = 12.0;
    constexpr double grooveHeight = 4.0;

    // Qt marks mouse events it made from touches as synthesized; the handlers ignore those.
    bool fromMouse (const QMouseEvent& event)
    {
        return event.source() == Qt::MouseEventNotSynthesized;
    }
} // namespace

Fader::Fader (Settings settings, QWidget* parent) : QWidget (parent), current (std::move (settings))
{
    setAttribute (Qt::WA_AcceptTouchEvents, false);
}

void Fader::rebuild (Settings settings)
{
    current = std::move (settings);
    // An automated fader has no grip, so a grip drag ends here; a press on the track carries on.
    if (current.automated)
        gripDrag.reset();
    update();
}

std::optional<double> Fader::valueAt (double x, double width) noexcept
{
    // Without a track (16 px or less) the division below has no meaning: nothing is set.
    const double track = width - 2.0 * trackInset;
    // The negated comparison also refuses a NaN width. A positive track keeps the clamp's lower
    // bound below its upper one, as std::clamp requires.
    if (! (track > 0.0) || ! std::isfinite (x))
        return std::nullopt;
    return (std::clamp (x, trackInset, width - trackInset) - trackInset) / track;
}

// Inverse of valueAt along the track: on a width of 160, 0.5 gives 8 + 0.5 × 144 = 80, and valueAt
// (80, 160) gives 72 ÷ 144 = 0.5. A non-finite value counts as 0.
double Fader::pixelOf (double value, double width) noexcept
{
    const double v = std::isfinite (value) ? std::clamp (value, 0.0, 1.0) : 0.0;
    return trackInset + v * std::max (0.0, width - 2.0 * trackInset);
}

double Fader::shownValue() const
{
    return current.value ? current.value() : 0.0;
}

double Fader::length() const
{
    return isVertical() ? height() : width();
}

double Fader::along (QPointF point) const
{
    return isVertical() ? height() - point.y() : point.x();
}

QRectF Fader::trackGripRect() const
{
    if (current.automated)
        return {};
    // The grip is twice the inset wide, so this centres it on the value: at 1 on a length of 160
    // it spans 144 to 160.
    const double left = pixelOf (shownValue(), length()) - trackInset;
    return { left, 0.0, gripWidth, static_cast<double> (isVertical() ? width() : height()) };
}

QRectF Fader::gripRect() const
{
    const auto grip = trackGripRect();
    if (! isVertical() || grip.isNull())
        return grip;
    // The same turn as the painter's in paintEvent: a point (x, y) of the track's frame lands at
    // (y, height − x), so the grip's far end becomes its top.
    return { grip.top(), height() - grip.right(), grip.height(), grip.width() };
}

void Fader::setFrom (double x)
{
    if (const auto value = valueAt (x, length()); value && current.onValueChanged)
        current.onValueChanged (*value);
}

void Fader::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    // Vertical: the horizontal drawing turned a quarter turn counter-clockwise, 0 at the bottom.
    QRectF area = rect();
    if (isVertical())
    {
        painter.translate (0.0, height());
        painter.rotate (-90.0);
        area = QRectF (0.0, 0.0, height(), width());
    }
    const double middle = area.height() / 2.0;

    // A faint wash rather than the full colour, so the automation line in it still reads.
    if (current.selected)
    {
        QColor wash = selectedColour;
        wash.setAlphaF (0.1);
        painter.fillRect (area, wash);
    }

    const QRectF ticks (trackInset, middle - tickLength / 2.0, std::max (0.0, area.width() - 2.0 * trackInset), tickLength);
    paintTickMarks (painter, ticks, grooveHeight, innerTickColour, tickColour);

    QPainterPath groove;
    groove.addRoundedRect (QRectF (4.0, middle - grooveHeight / 2.0, std::max (0.0, area.width() - 8.0), grooveHeight), 2.0, 2.0);
    painter.fillPath (groove, grooveColour);

    if (current.automated)
    {
        const auto [start, end] = current.automationRange ? current.automationRange() : std::pair { 0.0, 0.0 };
        // Without antialiasing the one-pixel line stays sharp. A range with equal ends still shows
        // one pixel.
        painter.setRenderHint (QPainter::Antialiasing, false);
        const double from = pixelOf (start, area.width());
        const double to = pixelOf (end, area.width());
        // A falling range draws the same line; left to right keeps it one rectangle.
        painter.fillRect (QRectF (std::min (from, to), std::floor (middle), std::max (1.0, std::abs (to - from)), 1.0),
                          current.selected ? selectedColour : automationColour);
        return;
    }

    const QRectF grip = trackGripRect().adjusted (1.0, 1.0, -1.0, -1.0);
    QPainterPath gripShape;
    gripShape.addRoundedRect (grip, 3.0, 3.0);
    painter.fillPath (gripShape, gripColour);
    painter.fillRect (QRectF (grip.center().x() - 0.5, grip.top() + 4.0, 1.0, std::max (0.0, grip.height() - 8.0)), gripLine);
}

void Fader::mousePressEvent (QMouseEvent* event)
{
    if (! fromMouse (*event) || event->button() != Qt::LeftButton)
        return event->ignore();
    const double x = along (event->position());
    // Runs for grip and track presses alike, before the value is read or set, so the owner can
    // still note the old one.
    if (current.onChangeStarted)
        current.onChangeStarted();
    if (! current.automated && gripRect().contains (event->position()))
    {
        // Dragging from the grip's centre rather than the pointer avoids a jump: with the centre
        // at 80, a press at 84 and a move to 94 set the value for 90.
        gripDrag = GripDrag { pixelOf (shownValue(), length()), 0.0, x };
        return;
    }
    trackPressed = true;
    setFrom (x);
}

void Fader::mouseMoveEvent (QMouseEvent* event)
{
    if (! fromMouse (*event) || ! (event->buttons() & Qt::LeftButton))
        return event->ignore();
    const double x = along (event->position());
    if (gripDrag)
    {
        // The distance is not clamped: a pointer that ran past the end must come back as far
        // before the value changes again.
        gripDrag->distance += x - gripDrag->lastX;
        gripDrag->lastX = x;
        setFrom (gripDrag->startCentre + gripDrag->distance);
    }
    else if (trackPressed)
    {
        setFrom (x);
    }
}

void Fader::mouseReleaseEvent (QMouseEvent*)
{
    gripDrag.reset();
    trackPressed = false;
}

// Qt sends the second press of a double click here instead of to mousePressEvent, so the reset
// makes no further onChangeStarted call.
void Fader::mouseDoubleClickEvent (QMouseEvent* event)
{
    if (! fromMouse (*event) || current.automated || ! gripRect().contains (event->position()))
        return event->ignore();
    gripDrag.reset();
    if (current.onValueChanged)
        current.onValueChanged (current.defaultValue);
}
} // namespace kit
