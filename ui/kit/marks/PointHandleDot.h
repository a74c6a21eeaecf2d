#pragma once

#include "ui/kit/CanvasElement.h"

#include <QColor>

#include <string>

class QPainter;

namespace kit
{
/** An automation point's handle: a circle in the effect's main colour with a 1 px black frame,
    2 px in from its rectangle (1 px while hovered); while hovered a 4 × 4 dot in its middle,
    white when the point holds the centre value and black otherwise. */
struct PointHandleDot
{
    bool hovered = false;
    bool centre = false;
    QColor colour;

    void paint (QPainter& painter, const QRectF& rect) const;
    CanvasElement element (std::string key, QRectF rect) const;
};

/** A point's preview: a 4 × 4 circle in the colour with a 1 px black frame, centred in its
    rectangle. */
struct PreviewDot
{
    QColor colour;

    static constexpr double side = 4.0;

    void paint (QPainter& painter, const QRectF& rect) const;
    CanvasElement element (std::string key, QRectF rect) const;
};
} // namespace kit
