#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

#include <span>

namespace kit::paint
{
// Drawing steps that Qt's raster painter lacks: vertex-coloured meshes, blur, smooth rounded
// clipping and the dimmed colours of inactive views. GUI thread (or any thread that owns the
// image); nothing here keeps state.

/** How a column bar meets what the layer already holds. */
enum class ColumnBlend
{
    normal,   // over everything
    atop      // only over pixels already drawn, keeping their coverage
};

/** Fills one bar per pixel column of `layer` (ARGB32 premultiplied), each from its top to
    `baseline`, shaded from `topColour` at the bar's top to `bottomColour` at the baseline; the
    per-column form of a mesh whose upper vertices carry one colour and lower ones another.
    `tops[i]` is the top of the column at x = `firstColumn` + i, in the layer's pixels; a
    fractional top covers its pixel in part. Columns outside the layer are skipped. */
void fillColumnGradients (QImage& layer, int firstColumn, std::span<const double> tops, double baseline,
                          const QColor& topColour, const QColor& bottomColour, ColumnBlend blend = ColumnBlend::normal);

/** Blurs an ARGB32 premultiplied image in place with a box of 2 × radius + 1 pixels, across
    and then down; pixels beyond the edge count as transparent. A radius below 1 does nothing. */
void boxBlur (QImage& image, int radius);

/** Three box passes whose sizes approximate a Gaussian of `sigma` pixels. */
void gaussianBlur (QImage& image, double sigma);

/** An alpha mask the size of `size`: the rounded rectangle `shape` opaque, anti-aliased at its
    edge, transparent outside. */
QImage roundedMask (QSize size, const QRectF& shape, double radius);

/** Multiplies every pixel of `image` by `roundedMask` of its size (image becomes premultiplied ARGB). */
void applyRoundedMask (QImage& image, const QRectF& shape, double radius);

/** The colour of an inactive view: opacity × `opacityFactor`, then the HSL lightness lowered
    by `lightnessDrop`, clamped to 0…1. */
QColor dimmed (const QColor& colour, double opacityFactor = 0.33, double lightnessDrop = 0.3);

/** The HSL saturation lowered by `amount`, clamped to 0…1; opacity kept. */
QColor desaturated (const QColor& colour, double amount);

/** `colour` at `opacity` (0…1) of its own alpha. */
QColor withOpacity (const QColor& colour, double opacity);
} // namespace kit::paint
