#pragma once

#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;

namespace kit
{
/** What a knob face shows. Angles are in radians, clockwise from straight up; a value's angle
    is `startAngle` + value × `anglePerUnit`. */
struct KnobFace
{
    enum class Variant
    {
        ring,         // a track ring with the dot (and the arc)
        filledRing,   // the same over a filled background, inset 4 px
        dotOnly
    };

    Variant variant = Variant::ring;
    double startAngle = 0.0;
    double anglePerUnit = 0.0;
    /** The values the ring spans, from 0 to this (the ring's sweep is its angle). */
    double ringUnits = 1.0;
    double defaultValue = 0.0;
    std::optional<double> value;
    double spanFrom = 0.0;
    double spanTo = 0.0;
    bool arc = false;
    bool accent = false;
    QColor accentColour = QColor (0x25, 0xC2, 0xF0);
    QColor background = QColor (0x3C, 0x45, 0x49);
};

/** Paints the knob face into `rect` (inset 2 px, 4 px for the filled variant): the ring of 4 px
    in 25 % black, the value's dot of radius 1.5 on it (#AFB9BD at the default with no arc, else
    black), and with the arc flag the span's arc 1 px wide with round caps, in the accent colour
    or #AFB9BD. The dot-only variant draws #AFB9BD radius 1 at the default, else 50 % black
    radius 1.5. No value, or one that is not finite, draws no dot; a span or angle that is not
    finite draws no arc. GUI thread. */
void paintKnobFace (QPainter& painter, const QRectF& rect, const KnobFace& face);

/** The circle the face's ring (4 px wide) is centred on, for a face painted into `rect`; empty
    when the rectangle leaves no room. */
QRectF knobRingCircle (const QRectF& rect, KnobFace::Variant variant);

/** Strokes the arc of `circle` from `startAngle` over `sweep` (radians, clockwise from up) with
    the painter's pen. */
void drawKnobArc (QPainter& painter, const QRectF& circle, double startAngle, double sweep);

/** The point at `angle` (radians clockwise from up) on a circle. */
QPointF pointOnCircle (const QPointF& centre, double radius, double angle);
} // namespace kit
