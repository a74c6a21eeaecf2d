/*
 * A knob turned by dragging up and down. A press records the pointer's height and the value, each
 * move works out a raw value from those two, and turnTo snaps, clamps, stores and reports it.
 * Painting turns the value into a part of the range and that into an angle, and leaves the
 * indicator out when there is no such part. Rebuilding replaces the settings, value, size and drag
 * step but does not end a drag, which goes on from its recorded start value.
 */
#include "ui/kit/RotaryKnob.h"

#include "ui/kit/paint/KnobPainter.h"
#include "ui/kit/paint/PaintRoutines.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace kit
{
namespace
{
constexpr double startAngle = 1.25 * std::numbers::pi;   // 225°, bottom left
// A value halfway along the range lands at 225° + 135° = 360°.
constexpr double sweep = 1.5 * std::numbers::pi;         // 270°
constexpr double snapDistance = 0.005;                   // of the range

double clampedToRange (double value, double minimum, double maximum)
{
    // Sorting the two ends lets a reversed range through, as std::clamp needs its lower bound
    // first.
    return std::clamp (value, std::min (minimum, maximum), std::max (minimum, maximum));
}

// The indicator's soft shadow: the line in black, blurred by `blur` (sigma = blur × 0.57735 +
// 0.5, as the other shadows), a pixel below the line itself.
void paintIndicatorShadow (QPainter& painter, QSize area, QPointF from, QPointF to, double width, double blur)
{
    // The image is as large as the area passed in, so the line's coordinates serve unchanged and
    // the result is drawn at 0, 0.
    QImage shadow (area, QImage::Format_ARGB32_Premultiplied);
    shadow.fill (Qt::transparent);
    {
        QPainter shadowPainter (&shadow);
        shadowPainter.setRenderHint (QPainter::Antialiasing);
        shadowPainter.setPen (QPen (QColor (0, 0, 0, 160), width, Qt::SolidLine, Qt::RoundCap));
        shadowPainter.drawLine (from + QPointF (0, 1), to + QPointF (0, 1));
    }
    paint::gaussianBlur (shadow, blur * 0.57735 + 0.5);
    painter.drawImage (QPointF (0, 0), shadow);
}
} // namespace

RotaryKnob::RotaryKnob (Settings knobSettings, QWidget* parent) : QWidget (parent)
{
    rebuild (std::move (knobSettings));
}

void RotaryKnob::rebuild (Settings knobSettings)
{
    settings = std::move (knobSettings);
    // The change for one pixel of drag, so the whole range takes 200 pixels: 0.05 a pixel for 0 to
    // 10.
    step = (settings.maximum - settings.minimum) * 0.005;
    // A value that is not finite is kept as it is; normalisedValue then has no finite result and
    // no indicator is drawn.
    current = std::isfinite (settings.value) ? clampedToRange (settings.value, settings.minimum, settings.maximum) : settings.value;
    const QSize fixed = sizeHint();
    setFixedSize (fixed);
    update();
}

double RotaryKnob::normalisedValue() const noexcept
{
    const double range = settings.maximum - settings.minimum;
    // Written as a negation so that a NaN range is caught too. An empty, reversed or infinite
    // range also has no usable part, and NaN tells the callers so.
    if (! (range > 0.0) || ! std::isfinite (range))
        return std::numeric_limits<double>::quiet_NaN();
    return (current - settings.minimum) / range;
}

void RotaryKnob::turnTo (double raw)
{
    if (! std::isfinite (raw))
        return;
    double next = raw;
    const double range = settings.maximum - settings.minimum;
    if (settings.snapTarget && range > 0.0 && std::isfinite (range))
    {
        // Measured in parts of the range, so the catch is equally wide on any scale. From 0 to 200
        // with a target of 100, a raw 100.8 is 0.004 away and becomes 100, while 102 is 0.01 away
        // and stays.
        const double d = (raw - settings.minimum) / range - (*settings.snapTarget - settings.minimum) / range;
        if (d == 0.0 || std::abs (d) < snapDistance)
            next = *settings.snapTarget;
    }
    // Clamped after snapping, so a target outside the range cannot carry the value out of it.
    current = clampedToRange (next, settings.minimum, settings.maximum);
    update();
    // Told on each finite raw value, even when snapping or clamping leaves the value as it was.
    if (settings.onChanged)
        settings.onChanged (current);
}

QSize RotaryKnob::sizeHint() const
{
    // A given size wins; otherwise a square with the diameter rounded up, 31 for 30.5.
    if (settings.size)
        return *settings.size;
    const int side = static_cast<int> (std::ceil (settings.outerDiameter));
    return { side, side };
}

void RotaryKnob::mousePressEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent (event);
    dragging = true;
    dragStartY = event->position().y();
    dragStartValue = current;
    if (settings.onChangeStart)
        settings.onChangeStart (current);
    event->accept();
}

void RotaryKnob::mouseMoveEvent (QMouseEvent* event)
{
    if (! dragging)
        return QWidget::mouseMoveEvent (event);
    // Counted from the press and not from the last move, so snapping cannot swallow slow drags,
    // and a pointer dragged past an end has to come back before the value moves again. Upwards
    // raises the value: from 5 in a range of 0 to 10, 20 pixels up give 5 + 0.05 × 20 = 6.
    turnTo (dragStartValue + step * (dragStartY - event->position().y()));
    event->accept();
}

void RotaryKnob::mouseReleaseEvent (QMouseEvent* event)
{
    if (! dragging || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent (event);
    dragging = false;
    event->accept();
}

// Qt sends the second press of a double click here and not to mousePressEvent, so no drag begins
// and onChangeStart is not called. The default is clamped but does not pass through turnTo, so it
// is not drawn to the snap target.
void RotaryKnob::mouseDoubleClickEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent (event);
    current = clampedToRange (settings.defaultValue, settings.minimum, settings.maximum);
    update();
    if (settings.onChanged)
        settings.onChanged (current);
    event->accept();
}

void RotaryKnob::paintEvent (QPaintEvent*)
{
    const Style style = settings.style.value_or (Style {});
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    const QPointF centre = QRectF (rect()).center();
    // The smallest of the three keeps the outer circle inside the widget when the given size is
    // tighter than the diameter.
    const double outer = std::min ({ settings.outerDiameter, static_cast<double> (width()), static_cast<double> (height()) });
    const QRectF outerRect (centre.x() - outer / 2.0, centre.y() - outer / 2.0, outer, outer);
    const double t = normalisedValue();
    const bool hasValue = std::isfinite (t);

    if (settings.ring)
    {
        painter.setPen (QPen (style.accent, 1.0));
        painter.setBrush (Qt::NoBrush);
        painter.drawEllipse (outerRect.adjusted (0.5, 0.5, -0.5, -0.5));
    }

    if (settings.kind == Kind::filled)
    {
        painter.setPen (Qt::NoPen);
        painter.setBrush (QColor (0, 0, 0, 40));
        // As large as the disc painted next but one pixel higher, so a dark edge stays visible
        // along its top.
        painter.drawEllipse (outerRect.adjusted (2, 1, -2, -3));
        painter.setBrush (style.shadingDark);
        painter.drawEllipse (outerRect.adjusted (2, 2, -2, -2));
        painter.setPen (QPen (QColor (255, 255, 255, 20), 1.0));
        painter.setBrush (Qt::NoBrush);
        // Qt counts counter-clockwise from three o'clock in sixteenths of a degree: 200° to 340°
        // is a faint rim along the bottom.
        painter.drawArc (outerRect.adjusted (2.5, 2.5, -2.5, -2.5), 200 * 16, 140 * 16);
    }
    else
    {
        KnobFace face;
        face.startAngle = startAngle;
        face.anglePerUnit = sweep;
        face.defaultValue = (settings.defaultValue - settings.minimum) / (settings.maximum - settings.minimum);
        if (hasValue)
            face.value = t;
        face.arc = settings.kind == Kind::arc;
        face.accent = settings.automated;
        face.accentColour = style.accent;
        // Asked for at each paint, so a changed range shows at the next repaint without a rebuild.
        const auto range = settings.highlightedRange ? settings.highlightedRange() : std::pair<double, double> { 0.0, 0.0 };
        face.spanFrom = range.first;
        face.spanTo = range.second;
        paintKnobFace (painter, outerRect, face);

        // The value's arc, from the start of the track to the value, on the track's outer half
        // so that the highlighted sub-range at its middle stays in sight.
        if (face.arc && hasValue && t > 0.0)
        {
            const QRectF ring = knobRingCircle (outerRect, face.variant);
            painter.setPen (QPen (style.value, settings.lineWidth, Qt::SolidLine, Qt::FlatCap));
            painter.setBrush (Qt::NoBrush);
            const double outward = 2.0 - settings.lineWidth / 2.0;
            drawKnobArc (painter, ring.adjusted (-outward, -outward, outward, outward), startAngle, t * sweep);
        }
    }

    // The knob itself: a shaded disc carrying the indicator and the snap target's tick.
    const double knob = std::min (settings.knobDiameter, outer);
    const QRectF knobRect (centre.x() - knob / 2.0, centre.y() - knob / 2.0, knob, knob);
    // The light sits a quarter of the diameter above the centre and fades over a full diameter, so
    // the bottom edge, three quarters of a diameter away, is three quarters of the way to the dark
    // colour.
    QRadialGradient shading (knobRect.center() - QPointF (0, knob / 4.0), knob);
    shading.setColorAt (0.0, settings.automated ? style.accent.darker (160) : style.shadingLight);
    shading.setColorAt (1.0, style.shadingDark);
    painter.setPen (Qt::NoPen);
    painter.setBrush (QColor (0, 0, 0, 60));
    painter.drawEllipse (knobRect.translated (0, 1));
    painter.setBrush (shading);
    painter.drawEllipse (knobRect);

    const double range = settings.maximum - settings.minimum;
    // The tick appears under the same condition on which turnTo snaps.
    if (settings.snapTarget && range > 0.0 && std::isfinite (range))
    {
        const double angle = startAngle + (*settings.snapTarget - settings.minimum) / range * sweep;
        painter.setPen (QPen (style.track, 1.0));
        painter.drawLine (pointOnCircle (centre, knob / 2.0 + 1.0, angle), pointOnCircle (centre, knob / 2.0 + 3.0, angle));
    }
    if (hasValue)
    {
        const double angle = startAngle + t * sweep;
        const bool thick = settings.kind == Kind::filled && ! settings.automated;
        const double width = thick ? thickIndicatorWidth : settings.lineWidth;
        // The line starts off the centre and ends 2 pixels inside the edge: for a knob of 24, from
        // 3.6 to 10 pixels out.
        const QPointF from = pointOnCircle (centre, knob * 0.15, angle);
        const QPointF to = pointOnCircle (centre, knob / 2.0 - 2.0, angle);
        paintIndicatorShadow (painter, size(), from, to, width, thick ? thickIndicatorBlur : indicatorBlur);
        painter.setPen (QPen (style.value, width, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine (from, to);
    }
}
} // namespace kit
