/*
 * Writes bars, blurs and rounded masks into premultiplied images and derives variants of colours.
 * Column bars turn their two end colours into premultiplied floats once, mix them per row and
 * store the result rounded to bytes. Blurring is layered: the Gaussian calls the box blur three
 * times, and a box blur makes one pass along rows and then one along columns. Rounded clipping
 * paints a mask and multiplies it into the image. Nothing is shared between calls.
 */
#include "ui/kit/paint/PaintRoutines.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kit::paint
{
namespace
{
// Channels stay in float so that mixing, coverage and blending are rounded just once, when the
// pixel is packed.
struct Premultiplied
{
    float r, g, b, a;   // 0…255, colour already multiplied by alpha
};

Premultiplied premultiplied (const QColor& colour)
{
    const float alpha = static_cast<float> (colour.alphaF());
    return { static_cast<float> (colour.redF()) * alpha * 255.0f, static_cast<float> (colour.greenF()) * alpha * 255.0f,
             static_cast<float> (colour.blueF()) * alpha * 255.0f, alpha * 255.0f };
}

// Interpolating premultiplied values keeps the hue of a fully transparent end from tinting the
// shades in between.
Premultiplied mixed (const Premultiplied& from, const Premultiplied& to, float t)
{
    return { from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t };
}

// Adding 0.5 before the truncating cast rounds to nearest, so 127.6 becomes 128; the clamp keeps
// 255.5 at 255.
int channel (float value)
{
    return static_cast<int> (std::clamp (value + 0.5f, 0.0f, 255.0f));
}

QRgb packed (const Premultiplied& colour)
{
    return qRgba (channel (colour.r), channel (colour.g), channel (colour.b), channel (colour.a));
}

// Coverage scales all four source channels, alpha included. Opaque white at coverage 0.5 over
// opaque black gives 127.5 + 0 × 0.5, stored as 128, and alpha comes back to 255.
QRgb blended (QRgb destination, const Premultiplied& source, float coverage, ColumnBlend blend)
{
    const float dr = static_cast<float> (qRed (destination)), dg = static_cast<float> (qGreen (destination));
    const float db = static_cast<float> (qBlue (destination)), da = static_cast<float> (qAlpha (destination));
    const float sr = source.r * coverage, sg = source.g * coverage, sb = source.b * coverage, sa = source.a * coverage;
    float r, g, b, a;
    if (blend == ColumnBlend::normal)
    {
        const float keep = 1.0f - sa / 255.0f;
        r = sr + dr * keep, g = sg + dg * keep, b = sb + db * keep, a = sa + da * keep;
    }
    else
    {
        // The source is weighted by the alpha already present, and that alpha is written back, so
        // an empty pixel stays empty.
        const float over = da / 255.0f, keep = 1.0f - sa / 255.0f;
        r = sr * over + dr * keep, g = sg * over + dg * keep, b = sb * over + db * keep, a = da;
    }
    return qRgba (channel (r), channel (g), channel (b), channel (a));
}

// One box pass along rows (or, with `vertical`, columns) of a premultiplied image.
void boxPass (QImage& image, int radius, bool vertical)
{
    const int width = image.width(), height = image.height();
    const int lines = vertical ? width : height, length = vertical ? height : width;
    const int window = 2 * radius + 1;
    // The line is copied because the loop below overwrites pixels whose old values the running sum
    // still has to subtract.
    std::vector<std::array<int, 4>> line (static_cast<std::size_t> (length));
    for (int l = 0; l < lines; ++l)
    {
        const auto pixel = [&] (int i) -> QRgb& {
            auto* row = reinterpret_cast<QRgb*> (image.scanLine (vertical ? i : l));
            return row[vertical ? l : i];
        };
        for (int i = 0; i < length; ++i)
        {
            const QRgb p = pixel (i);
            line[static_cast<std::size_t> (i)] = { qRed (p), qGreen (p), qBlue (p), qAlpha (p) };
        }
        // The sum starts as the window around pixel 0, where indices before the line add nothing.
        std::array<int, 4> sum {};
        for (int i = -radius; i <= radius; ++i)
            if (i >= 0 && i < length)
                for (int c = 0; c < 4; ++c)
                    sum[static_cast<std::size_t> (c)] += line[static_cast<std::size_t> (i)][static_cast<std::size_t> (c)];
        for (int i = 0; i < length; ++i)
        {
            // Adding radius, half the window rounded down, makes the division round to nearest:
            // with radius 1, a sum of 500 gives 501 / 3 = 167. All channels round alike, so no
            // colour ends up above its alpha.
            pixel (i) = qRgba ((sum[0] + radius) / window, (sum[1] + radius) / window, (sum[2] + radius) / window,
                               (sum[3] + radius) / window);
            // Moving the window by one pixel drops one value and takes in one, so the work per
            // pixel does not grow with the radius.
            const int leaving = i - radius, entering = i + radius + 1;
            for (std::size_t c = 0; c < 4; ++c)
            {
                if (leaving >= 0)
                    sum[c] -= line[static_cast<std::size_t> (leaving)][c];
                if (entering < length)
                    sum[c] += line[static_cast<std::size_t> (entering)][c];
            }
        }
    }
}
} // namespace

void fillColumnGradients (QImage& layer, int firstColumn, std::span<const double> tops, double baseline,
                          const QColor& topColour, const QColor& bottomColour, ColumnBlend blend)
{
    if (layer.format() != QImage::Format_ARGB32_Premultiplied || ! std::isfinite (baseline))
        return;
    const Premultiplied upper = premultiplied (topColour), lower = premultiplied (bottomColour);
    // Only the drawn extent is cut to the layer. The shading still uses the real baseline, so a
    // bar running off the bottom keeps its gradient unsqueezed.
    const double bottom = std::min (baseline, static_cast<double> (layer.height()));
    // Walked a column at a time: the pixel pointer steps a row's bytes, and every row wholly
    // inside the bar skips the coverage sums.
    uchar* const bits = layer.bits();
    const qsizetype stride = layer.bytesPerLine();
    const auto pixelAt = [bits, stride] (int x, int y) -> QRgb& {
        return reinterpret_cast<QRgb*> (bits + stride * y)[x];
    };
    const bool uniform = upper.r == lower.r && upper.g == lower.g && upper.b == lower.b && upper.a == lower.a;
    // An opaque bar drawn over everything replaces what its full rows held.
    const bool opaqueOver = blend == ColumnBlend::normal && upper.a >= 255.0f && lower.a >= 255.0f;
    for (std::size_t i = 0; i < tops.size(); ++i)
    {
        const int x = firstColumn + static_cast<int> (i);
        const double top = tops[i];
        if (x < 0 || x >= layer.width() || ! std::isfinite (top) || top >= bottom)
            continue;
        const double perRow = 1.0 / (baseline - top);
        // With top 2.25 and bottom 6.5, rows 2 to 6 are touched: row 2 with coverage 0.75, rows 3
        // to 5 fully, row 6 with 0.5.
        const int firstRow = std::max (0, static_cast<int> (std::floor (top)));
        const int endRow = static_cast<int> (std::ceil (bottom));
        // Rows firstFull … endFull - 1 lie wholly inside the bar.
        const int firstFull = std::max (firstRow, static_cast<int> (std::ceil (top)));
        // The lower bound serves a bar inside one row: from 2.25 to 2.75, firstFull is 3 while the
        // floor gives 2, and row 2 is blended once, with coverage 0.5.
        const int endFull = std::max (firstFull, static_cast<int> (std::floor (bottom)));
        // The shade is taken at the row's centre, which can lie outside the bar in a partly
        // covered row; hence the clamp.
        const auto colourAt = [&] (int y) {
            return uniform ? upper : mixed (upper, lower, static_cast<float> (std::clamp ((y + 0.5 - top) * perRow, 0.0, 1.0)));
        };
        const auto partial = [&] (int y) {
            const double coverage = std::min (static_cast<double> (y + 1), bottom) - std::max (static_cast<double> (y), top);
            if (coverage > 0.0)
                pixelAt (x, y) = blended (pixelAt (x, y), colourAt (y), static_cast<float> (coverage), blend);
        };
        for (int y = firstRow; y < std::min (firstFull, endRow); ++y)
            partial (y);
        // At full coverage an opaque source leaves nothing of the destination, so storing the
        // colour equals blending it and saves the read.
        if (opaqueOver)
            for (int y = firstFull; y < endFull; ++y)
                pixelAt (x, y) = packed (colourAt (y));
        else
            for (int y = firstFull; y < endFull; ++y)
            {
                QRgb& pixel = pixelAt (x, y);
                pixel = blended (pixel, colourAt (y), 1.0f, blend);
            }
        for (int y = std::max (endFull, firstFull); y < endRow; ++y)
            partial (y);
    }
}

void boxBlur (QImage& image, int radius)
{
    if (radius < 1 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat (QImage::Format_ARGB32_Premultiplied);
    // The second pass reads the result of the first, which turns two line averages into a square
    // box.
    boxPass (image, radius, false);
    boxPass (image, radius, true);
}

void gaussianBlur (QImage& image, double sigma)
{
    // The negated comparison turns away NaN as well as zero and negative values.
    if (! (sigma > 0.0) || ! std::isfinite (sigma))
        return;
    // Box sizes for three passes whose combined variance is sigma² (the usual ideal-width split).
    const double ideal = std::sqrt (12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = static_cast<int> (std::floor (ideal));
    // Only an odd size can be 2 × radius + 1 and so be centred on its pixel.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    // The number of passes that take the smaller size. For sigma 2, ideal is 4.12, the sizes are 3
    // and 5, and 1.5 rounds to 2, giving radii 1, 1 and 2. For sigma 0.5 all three sizes are 1,
    // and the image stays as it was.
    const double m = std::round ((12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0));
    for (int pass = 0; pass < 3; ++pass)
        boxBlur (image, ((pass < m ? lower : upper) - 1) / 2);
}

QImage roundedMask (QSize size, const QRectF& shape, double radius)
{
    QImage mask (size, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size starts with uninitialised pixels, so it has to be cleared before
    // drawing.
    mask.fill (Qt::transparent);
    QPainter painter (&mask);
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (Qt::NoPen);
    painter.setBrush (Qt::black);
    painter.drawRoundedRect (shape, radius, radius);
    return mask;
}

void applyRoundedMask (QImage& image, const QRectF& shape, double radius)
{
    // The conversion replaces the image, so it has to come before a painter is opened on it.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat (QImage::Format_ARGB32_Premultiplied);
    QPainter painter (&image);
    // DestinationIn keeps the image's own colours and scales them by the mask's alpha.
    painter.setCompositionMode (QPainter::CompositionMode_DestinationIn);
    painter.drawImage (0, 0, roundedMask (image.size(), shape, radius));
}

QColor dimmed (const QColor& colour, double opacityFactor, double lightnessDrop)
{
    QColor hsl = colour.toHsl();
    // With the default drop, a lightness of 0.8 becomes 0.5, while 0.2 stops at 0, which is black.
    const double lightness = std::clamp (hsl.lightnessF() - lightnessDrop, 0.0, 1.0);
    const double alpha = std::clamp (colour.alphaF() * opacityFactor, 0.0, 1.0);
    hsl.setHslF (hsl.hslHueF(), hsl.hslSaturationF(), static_cast<float> (lightness), static_cast<float> (alpha));
    return hsl.toRgb();
}

QColor desaturated (const QColor& colour, double amount)
{
    QColor hsl = colour.toHsl();
    // An amount at or above the colour's saturation gives a grey of the same lightness.
    const double saturation = std::clamp (hsl.hslSaturationF() - amount, 0.0, 1.0);
    hsl.setHslF (hsl.hslHueF(), static_cast<float> (saturation), hsl.lightnessF(), colour.alphaF());
    return hsl.toRgb();
}

QColor withOpacity (const QColor& colour, double opacity)
{
    QColor result = colour;
    // The factor scales the alpha the colour already has: 0.5 at opacity 0.1 becomes 0.05.
    result.setAlphaF (static_cast<float> (std::clamp (colour.alphaF() * opacity, 0.0, 1.0)));
    return result;
}
} // namespace kit::paint
