#pragma once

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QRectF>

#include <optional>

namespace kit
{
// Selection corners, frames and bevels. GUI thread; each draws into the rectangle it is given.

/** L-shaped marks with 6 px arms, stroked 1 px, at all four corners or, with `diagonalOnly`,
    the top-left and bottom-right ones. */
void paintCornerBrackets (QPainter& painter, const QRectF& rect, const QColor& colour, bool diagonalOnly = false);

/** A rounded rectangle of radius 4 grown by 1 px, stroked 1 px in white, at 50 % when disabled. */
void paintFocusFrame (QPainter& painter, const QRectF& rect, bool enabled);

/** A raised panel: unless `flat`, shaded from transparent to 9.8 % black downwards; a border
    width above 0 strokes a white border at `borderOpacity` inset by half its width and fills
    the highlight ring (the outline minus itself moved down by the width) in 8 % white. */
void paintRaisedPanel (QPainter& painter, const QRectF& rect, double radius, double borderWidth, double borderOpacity, bool flat);

/** A panel's shadow and dark border: unless `flat`, a black shadow of `elevation` under the
    rounded rectangle; a border width above 0 strokes 39.2 % black inset by half its width. */
void paintShadowPanel (QPainter& painter, const QRectF& rect, double radius, double elevation, double borderWidth, bool flat);

/** A 1 px ring of radius 4 in #E3E8EA. */
void paintLightRing (QPainter& painter, const QRectF& rect);

/** A border of `width` around `rect` grown by 1.5 px, its radius `radius` + 1.5, in the gradient
    when given, else the colour, with the composition mode given. */
void paintOutsetBorder (QPainter& painter, const QRectF& rect, double radius, double width, const QColor& colour,
                        std::optional<QBrush> gradient = {}, QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver);
} // namespace kit
