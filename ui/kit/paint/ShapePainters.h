#pragma once

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <span>

class QPainter;

namespace kit
{
// Small shapes: icons, curve areas, callouts and inner shadows. GUI thread; each draws into the
// rectangle it is given.

enum class ShapeKind
{
    circle,
    square,     // corner radius 1
    triangle,   // corners rounded by 15 % of the width
    diamond     // the square turned 45°
};

/** A shape icon, filled or outlined 1 px; a filled and marked one also gets a 2 px black outline. */
void paintShapeIcon (QPainter& painter, const QRectF& rect, ShapeKind kind, const QColor& colour, bool filled, bool marked);

/** Over a rectangle at least 14 px wide: the area under a polyline of points normalised to 0…1
    (x right, y up), shaded from the curve's colour at 10 % down to transparent. */
void paintCurveArea (QPainter& painter, const QRectF& rect, std::span<const QPointF> normalisedPoints, const QColor& colour);

/** Where a callout's pointer sits, if it has one. */
enum class CalloutPointer
{
    none,
    top,
    bottom
};

/** A rounded box (radius 4) inset by 1 px, filled, with an optional pointer 8 px wide and 5 px
    high centred on `pointerX` of its upper or lower edge, outlined in `outline`. */
void paintCalloutBox (QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& outline, CalloutPointer pointer,
                      double pointerX);

/** One inner shadow of a box's shape. */
struct InsetShadow
{
    QColor colour;
    QPointF offset;
    double blurRadius = 0.0;
};

/** For each shadow: its colour drawn outside a copy of `shape` moved by its offset and blurred with
    sigma = blur radius × 0.57735 + 0.5, clipped to `shape`, so that it falls inside the box. */
void paintInsetShadows (QPainter& painter, const QPainterPath& shape, std::span<const InsetShadow> shadows);

/** For each shadow: `shape` moved by its offset, filled in its colour and blurred with the same
    sigma, drawn around and under where the shape itself is drawn (a glow or a drop shadow). */
void paintOuterShadows (QPainter& painter, const QPainterPath& shape, std::span<const InsetShadow> shadows);

/** How a vector icon fits its rectangle. */
enum class IconFit
{
    height,
    width,
    none
};

/** Where an icon whose design box is `design` lands in `rect`: scaled about the rectangle's centre
    to fit it (by height, by width or not at all), then by `factor`. Empty when no usable scale
    results (an empty box, a factor that is not a positive number). */
QRectF fittedIconRect (const QRectF& rect, const QSizeF& design, IconFit fit, double factor);

/** The path placed by `fittedIconRect` and filled with `fill`. The path's own bounds are its
    design box. */
void paintVectorIcon (QPainter& painter, const QRectF& rect, const QPainterPath& path, IconFit fit, double factor, const QBrush& fill);

/** The list symbol: three centred lines 6, 6 and 4 px long, 3 px apart, with four copies of a small
    corner mark turned by 90° each around them. */
void paintListSymbol (QPainter& painter, const QRectF& rect, const QColor& colour);
} // namespace kit
