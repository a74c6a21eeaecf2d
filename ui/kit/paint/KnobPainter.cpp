/*
 * Strokes a knob's ring, span arc and value dot on one shared circle. paintKnobFace gets that
 * circle from knobRingCircle once, then passes it to drawKnobArc for the strokes and its centre
 * and radius to pointOnCircle for the dot, so the three line up. Angles stay in radians clockwise
 * from up until drawKnobArc turns them into Qt's units. Later layers cover earlier ones, in the
 * order background, ring, arc, dot.
 */
#include "ui/kit/paint/KnobPainter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kit
{
namespace
{
constexpr double degreesPerRadian = 180.0 / std::numbers::pi;

const QColor restColour (0xAF, 0xB9, 0xBD);
} // namespace

// Qt arcs start at three o'clock and turn counter-clockwise, in 1/16 degree.
void drawKnobArc (QPainter& painter, const QRectF& circle, double startAngle, double sweep)
{
    // Up is 90° for Qt and the direction is reversed: a start of π/2 becomes 0 and a sweep of π/2
    // becomes −1440. Rounding a non-finite number gives no usable integer, so callers check their
    // angles first.
    const int qtStart = static_cast<int> (std::lround ((90.0 - startAngle * degreesPerRadian) * 16.0));
    const int qtSweep = static_cast<int> (std::lround (-sweep * degreesPerRadian * 16.0));
    painter.drawArc (circle, qtStart, qtSweep);
}

QRectF knobRingCircle (const QRectF& rect, KnobFace::Variant variant)
{
    const double inset = variant == KnobFace::Variant::filledRing ? 4.0 : 2.0;
    const QRectF inner = rect.adjusted (inset, inset, -inset, -inset);
    if (inner.isEmpty())
        return {};
    // The shorter side decides, and the circle is centred in the longer one. A 40 × 40 ring face
    // leaves a 36 px square and a 32 px circle, whose 4 px stroke reaches back out to 36.
    const double side = std::min (inner.width(), inner.height());
    const QRectF circle (inner.center().x() - side / 2.0, inner.center().y() - side / 2.0, side, side);
    // The ring's pen is centred on this circle, so it reaches 2 px inside the inset square.
    return circle.adjusted (2.0, 2.0, -2.0, -2.0);
}

QPointF pointOnCircle (const QPointF& centre, double radius, double angle)
{
    // y grows downwards, so the cosine is subtracted: angle 0 lies straight above the centre, π/2
    // to its right.
    return { centre.x() + radius * std::sin (angle), centre.y() - radius * std::cos (angle) };
}

void paintKnobFace (QPainter& painter, const QRectF& rect, const KnobFace& face)
{
    const bool filled = face.variant == KnobFace::Variant::filledRing;
    const QRectF ringCircle = knobRingCircle (rect, face.variant);
    if (ringCircle.isNull())
        return;
    const double ringRadius = ringCircle.width() / 2.0;
    const bool hasValue = face.value.has_value() && std::isfinite (*face.value);
    // The comparison is exact, so a value that misses the default by a rounding error counts as
    // changed.
    const bool atDefault = hasValue && *face.value == face.defaultValue;

    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    if (filled)
        painter.fillRect (rect, face.background);

    if (face.variant == KnobFace::Variant::dotOnly)
    {
        if (hasValue)
        {
            painter.setPen (Qt::NoPen);
            painter.setBrush (atDefault ? restColour : QColor (0, 0, 0, 128));
            const double radius = atDefault ? 1.0 : 1.5;
            painter.drawEllipse (pointOnCircle (ringCircle.center(), ringRadius, face.startAngle + *face.value * face.anglePerUnit), radius, radius);
        }
        // This early exit needs its own restore to balance the save above.
        painter.restore();
        return;
    }

    const double ringSweep = face.ringUnits * face.anglePerUnit;
    if (std::isfinite (ringSweep) && std::isfinite (face.startAngle))
    {
        // Flat caps end the ring exactly at its angles.
        painter.setPen (QPen (QColor (0, 0, 0, 64), 4.0, Qt::SolidLine, Qt::FlatCap));
        painter.setBrush (Qt::NoBrush);
        drawKnobArc (painter, ringCircle, face.startAngle, ringSweep);
    }

    if (face.arc)
    {
        const double from = face.startAngle + face.spanFrom * face.anglePerUnit;
        // A span running downwards gives a negative sweep: from 0.5 to 0.2 it is −0.3 units, drawn
        // counter-clockwise from the same start.
        const double sweep = (face.spanTo - face.spanFrom) * face.anglePerUnit;
        if (std::isfinite (from) && std::isfinite (sweep))
        {
            painter.setPen (QPen (face.accent ? face.accentColour : restColour, 1.0, Qt::SolidLine, Qt::RoundCap));
            painter.setBrush (Qt::NoBrush);
            drawKnobArc (painter, ringCircle, from, sweep);
        }
    }

    if (hasValue)
    {
        const double angle = face.startAngle + *face.value * face.anglePerUnit;
        if (std::isfinite (angle))
        {
            painter.setPen (Qt::NoPen);
            painter.setBrush (atDefault && ! face.arc ? restColour : QColor (Qt::black));
            painter.drawEllipse (pointOnCircle (ringCircle.center(), ringRadius, angle), 1.5, 1.5);
        }
    }
    painter.restore();
}
} // namespace kit
