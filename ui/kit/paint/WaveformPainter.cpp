/*
 * Draws a waveform as three frequency bands, one mono outline or four blended stems, depending on
 * which fetchers the request carries. The entry point checks the request, trims the rectangle to
 * the exposed part and lays out pixel columns on a fixed time grid; the chosen painter then
 * fetches values for those columns and fills shapes from them. Mono goes straight to the painter,
 * while stems and bands are composed in an image first. The colour helpers at the end supply the
 * standard gradients and the single colour of a song's waveform.
 */
#include "ui/kit/paint/WaveformPainter.h"

#include "ui/kit/paint/PaintRoutines.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <array>
#include <span>
#include <vector>

namespace kit
{
namespace
{
// Far more columns than any screen: a rectangle wider than this (a caller that passed no
// exposed area for a huge clip) is drawn only up to it.
constexpr int maximumColumns = 1 << 16;

const QColor lowTop (0x75, 0xAE, 0xC0);
const QColor lowBottom (0x4B, 0x84, 0x93);
// The alpha of this colour and the next is reused when the bands are drawn in a single colour.
const QColor midColour (0x2E, 0x68, 0x7B, 179);    // 70 %
const QColor highColour (0x18, 0x3C, 0x4A, 163);   // 64 %

// The columns one draw covers: column i's left edge at x0 + i and its source window from
// grid + i × step.
struct Columns
{
    // Lies up to one pixel left of the rectangle, because the grid line seldom falls on its edge.
    double x0 = 0.0;
    double grid = 0.0;
    double step = 0.0;
    int count = 0;        // pixel columns the rectangle spans, from the grid line
    int fetchCount = 0;   // frames asked of a block fetcher
    int points = 0;       // outline points, x0 + i up to the right edge + 1
    double baseline = 0.0;
    double height = 0.0;
};

// A fetcher may return fewer values than asked for; the missing ones read as silence.
float frameValue (std::span<const float> frames, std::size_t index)
{
    return index < frames.size() ? frames[index] : 0.0f;
}

QGradientStops dimmedStops (const QGradientStops& stops, bool active)
{
    if (active)
        return stops;
    QGradientStops result = stops;
    for (auto& stop : result)
        stop.second = paint::dimmed (stop.second);
    return result;
}

// The gradient runs in painter coordinates from the rectangle's top to the baseline, so a pixel's
// colour depends on its height and not on the peak of its column.
QBrush fillOf (const QGradientStops& stops, const Columns& columns, const QRectF& rect, bool active)
{
    QLinearGradient gradient (QPointF (0.0, rect.top()), QPointF (0.0, columns.baseline));
    gradient.setStops (dimmedStops (stops, active));
    return QBrush (gradient);
}

QColor styled (const QColor& colour, bool active)
{
    return active ? colour : paint::dimmed (colour);
}

// Closes the values into a shape standing on the baseline; there must be at least as many values
// as points. With a height of 100 and the baseline at 102, a value of 0.5 puts the point at y =
// 52.
QPainterPath outline (const Columns& columns, const std::vector<double>& values)
{
    QPainterPath path;
    path.moveTo (columns.x0, columns.baseline);
    for (int i = 0; i < columns.points; ++i)
        path.lineTo (columns.x0 + i, columns.baseline - values[static_cast<std::size_t> (i)] * columns.height);
    path.lineTo (columns.x0 + columns.points - 1, columns.baseline);
    path.closeSubpath();
    return path;
}

// A solid colour wins over a selected stem, and that over the mono gradient.
QBrush monoFill (const WaveformStyle& style, const Columns& columns, const QRectF& rect)
{
    if (style.solidColour)
        return QBrush (styled (*style.solidColour, style.active));
    if (style.selectedStem)
        return fillOf (style.gradients.stems[static_cast<std::size_t> (*style.selectedStem)], columns, rect, style.active);
    return fillOf (style.gradients.mono, columns, rect, style.active);
}

void paintMono (QPainter& painter, const QRectF& rect, const WaveformRequest& request, const WaveformStyle& style, const Columns& columns)
{
    std::vector<double> values (static_cast<std::size_t> (columns.points), 0.0);
    if (request.monoBlock)
    {
        const auto frames = request.monoBlock (columns.grid, columns.step, columns.fetchCount);
        // A frame is two values per column, and the larger magnitude counts: -0.8 and 0.5 give
        // 0.8.
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = std::max (std::abs (frameValue (frames, 2 * i)), std::abs (frameValue (frames, 2 * i + 1)));
    }
    else
    {
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            // Computed from the index instead of summed up, so rounding errors do not build up
            // along the row.
            const double from = columns.grid + static_cast<double> (i) * columns.step;
            values[i] = std::abs (request.monoColumn (from, from + columns.step));
        }
    }
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    painter.fillPath (outline (columns, values), monoFill (style, columns, rect));
    painter.restore();
}

// The stems are composed in a transparent layer so that screen blending mixes them with one
// another and not with what the painter already shows.
void paintStems (QPainter& painter, const QRectF& rect, const WaveformRequest& request, const WaveformStyle& style, const Columns& columns)
{
    std::array<std::vector<double>, 4> values;
    for (auto& stem : values)
        stem.assign (static_cast<std::size_t> (columns.points), 0.0);
    if (request.stemBlock)
    {
        const auto frames = request.stemBlock (columns.grid, columns.step, columns.fetchCount);
        // A frame is eight values per column, two for each stem in enum order: column 3, stem 2
        // reads values 28 and 29.
        for (std::size_t i = 0; i < values[0].size(); ++i)
            for (std::size_t stem = 0; stem < 4; ++stem)
                values[stem][i] = std::max (std::abs (frameValue (frames, 8 * i + 2 * stem)), std::abs (frameValue (frames, 8 * i + 2 * stem + 1)));
    }
    else
    {
        for (std::size_t i = 0; i < values[0].size(); ++i)
        {
            const double from = columns.grid + static_cast<double> (i) * columns.step;
            const auto peaks = request.stemColumn (from, from + columns.step);
            for (std::size_t stem = 0; stem < 4; ++stem)
                values[stem][i] = std::abs (peaks[stem]);
        }
    }

    // The layer reaches one rectangle height above the top: stem peaks are not clamped to 1.
    const QRectF layerRect (rect.left(), rect.top() - rect.height(), rect.width(), 2.0 * rect.height());
    // A peak of 2 ends 2 px below the layer's upper edge; much higher ones are cut off there. The
    // image is null when its memory cannot be had, and then nothing is drawn.
    QImage layer (QSize (static_cast<int> (std::ceil (layerRect.width())), static_cast<int> (std::ceil (layerRect.height()))),
                  QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return;
    layer.fill (Qt::transparent);
    {
        // Lives only in this block, so that painting on the layer has ended before the layer
        // itself is drawn.
        QPainter layerPainter (&layer);
        layerPainter.setRenderHint (QPainter::Antialiasing);
        // Lets the outlines and gradients keep the coordinates of the target painter.
        layerPainter.translate (-layerRect.topLeft());
        struct Pass
        {
            WaveformStem stem;
            QPainter::CompositionMode mode;
        };
        // The order matters: the first two cover what lies below them, the last two lighten it. It
        // is independent of the enum's order, so values and gradients are looked up by the stem's
        // own index.
        constexpr std::array<Pass, 4> passes { { { WaveformStem::other, QPainter::CompositionMode_SourceOver },
                                                 { WaveformStem::drums, QPainter::CompositionMode_SourceOver },
                                                 { WaveformStem::bass, QPainter::CompositionMode_Screen },
                                                 { WaveformStem::vocals, QPainter::CompositionMode_Screen } } };
        for (const auto& pass : passes)
        {
            const auto index = static_cast<std::size_t> (pass.stem);
            layerPainter.setCompositionMode (pass.mode);
            const QBrush fill = style.solidColour ? QBrush (styled (*style.solidColour, style.active))
                                                  : fillOf (style.gradients.stems[index], columns, rect, style.active);
            layerPainter.fillPath (outline (columns, values[index]), fill);
        }
    }
    painter.drawImage (layerRect.topLeft(), layer);
}

// Samples the bands per image pixel instead of filling paths, with three values per column in the
// order low, mid, high. Fewer than 4 columns draw nothing.
void paintThreeBand (QPainter& painter, const QRectF& rect, const WaveformRequest& request, const WaveformStyle& style, const Columns& columns)
{
    if (columns.count < 4)
        return;
    const auto frames = request.multibandBlock (columns.grid, columns.step, columns.fetchCount);
    std::array<std::vector<double>, 3> bands;
    for (std::size_t band = 0; band < 3; ++band)
    {
        bands[band].resize (static_cast<std::size_t> (columns.points));
        for (std::size_t i = 0; i < bands[band].size(); ++i)
            bands[band][i] = std::clamp (static_cast<double> (frameValue (frames, 3 * i + band)), 0.0, 1.0);
    }

    // One pixel column's top between two outline points, as a mesh would shade it.
    const int left = static_cast<int> (std::floor (rect.left()));
    // The layer covers whole pixels, so a rectangle from 10.4 to 20.2 gets columns 10 to 20.
    const int width = static_cast<int> (std::ceil (rect.right())) - left;
    const int top = static_cast<int> (std::floor (rect.top()));
    const int height = static_cast<int> (std::ceil (columns.baseline)) - top;
    QImage layer (QSize (width, height), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return;
    layer.fill (Qt::transparent);
    // One buffer serves the three bands: the returned span is overwritten by the next call, so a
    // band must be painted before the next one is sampled.
    std::vector<double> tops (static_cast<std::size_t> (width));
    const auto topsOf = [&] (const std::vector<double>& values) {
        for (int c = 0; c < width; ++c)
        {
            // Measures from the first outline point to the pixel's centre. With left = 10 and x0 =
            // 9.4, column 0 sits at 1.1, so it takes point 1 plus a tenth of the way to point 2;
            // values 0.2 and 0.4 give 0.22.
            const double position = left + c + 0.5 - columns.x0;
            const auto i = static_cast<std::size_t> (std::clamp (std::floor (position), 0.0, static_cast<double> (columns.points - 1)));
            // The last point has no successor and is paired with itself.
            const auto next = std::min (i + 1, values.size() - 1);
            const double t = std::clamp (position - static_cast<double> (i), 0.0, 1.0);
            const double value = values[i] + (values[next] - values[i]) * t;
            tops[static_cast<std::size_t> (c)] = columns.baseline - value * columns.height - top;
        }
        return std::span<const double> (tops);
    };

    QColor upper = lowTop, lower = lowBottom, mid = midColour, high = highColour;
    if (style.solidColour || style.selectedStem)
    {
        // The solid colour goes first, as in the mono fill. The bands then differ by opacity
        // alone, which is why mid and high keep their usual alpha.
        const QColor one = style.solidColour ? *style.solidColour : style.gradients.stemMain[static_cast<std::size_t> (*style.selectedStem)];
        upper = lower = one;
        mid = paint::withOpacity (one, midColour.alphaF());
        high = paint::withOpacity (one, highColour.alphaF());
    }
    const double baseline = columns.baseline - top;
    // The low band has to come first, since the other two are blended with what the layer already
    // holds.
    paint::fillColumnGradients (layer, 0, topsOf (bands[0]), baseline, upper, lower);
    paint::fillColumnGradients (layer, 0, topsOf (bands[1]), baseline, mid, mid, paint::ColumnBlend::atop);
    paint::fillColumnGradients (layer, 0, topsOf (bands[2]), baseline, high, high, paint::ColumnBlend::atop);

    painter.save();
    // An inactive waveform is faded here through opacity, not through dimmed colours as in the
    // other two forms. The painter's own opacity still counts: at 0.5, an active waveform is drawn
    // at 0.35.
    painter.setOpacity (painter.opacity() * (style.active ? 0.7 : 0.33 * 0.7));
    painter.drawImage (QPointF (left, top), layer);
    painter.restore();
}
} // namespace

void paintWaveform (QPainter& painter, const QRectF& area, const WaveformRequest& request, const WaveformStyle& style, const QRectF& exposed)
{
    // Written as negated comparisons so that NaN is refused too. The length is only tested here;
    // the columns follow from the rectangle's width and the time per column.
    if (! (request.length > 0.0) || ! std::isfinite (request.length) || ! (area.width() > 0.0) || ! (area.height() > 0.0))
        return;
    const double step = request.perColumn;
    double start = request.startOverride.value_or (request.start);
    if (! (step > 0.0) || ! std::isfinite (step) || ! std::isfinite (start))
        return;
    // The last branch below relies on this: once bands and mono are ruled out, one of the stem
    // fetchers is set.
    if (! request.multibandBlock && ! request.monoBlock && ! request.monoColumn && ! request.stemBlock && ! request.stemColumn)
        return;

    QRectF rect = area;
    if (exposed.isValid())
    {
        // The margin keeps the outline's vertical closing edges out of the exposed part, unless
        // the area itself ends there.
        const double left = std::max (rect.left(), std::floor (exposed.left()) - 2.0);
        const double right = std::min (rect.right(), std::ceil (exposed.right()) + 2.0);
        if (! (right > left))
            return;
        // Trimming the left edge must move the start along, or a partial repaint would show other
        // times than a full one: 100 px at 0.01 s per column is 1 s.
        start += (left - rect.left()) * step;
        rect.setLeft (left);
        rect.setRight (right);
    }
    // Also bounds the buffers and the conversions to int that follow.
    rect.setWidth (std::min (rect.width(), static_cast<double> (maximumColumns)));

    Columns columns;
    columns.step = step;
    // Snapping to multiples of the step makes scrolling reuse the same time windows, so peaks do
    // not change shape as they move. A start of 1.037 with step 0.01 gives grid 1.03 and fraction
    // 0.7, and the first column begins 0.7 px left of the rectangle.
    columns.grid = std::floor (start / step) * step;
    const double fraction = (start - columns.grid) / step;
    columns.x0 = rect.left() - fraction;
    const int count = static_cast<int> (std::ceil (rect.width() + fraction));
    columns.count = count;
    columns.fetchCount = count + 2;
    // Runs just past the right edge. A width of 100 and fraction 0.7 give count 101, 103 fetched
    // frames and 102 points, the last one 0.3 px beyond the edge.
    columns.points = std::min (columns.fetchCount, static_cast<int> (std::floor (rect.width() + fraction + 1.0)) + 1);
    // Being 2 px below the rectangle, the baseline keeps silent stretches out of it; a value of 1
    // reaches 2 px below its top.
    columns.baseline = rect.bottom() + 2.0;
    columns.height = rect.height();

    // When several kinds of fetcher are set, bands win over mono and mono over stems.
    if (request.multibandBlock)
        paintThreeBand (painter, rect, request, style, columns);
    else if (request.monoBlock || request.monoColumn)
        paintMono (painter, rect, request, style, columns);
    else
        paintStems (painter, rect, request, style, columns);
}

// Dimming affects the default colour alone; an explicit or stem colour comes back unchanged, and
// the caller dims it through the style.
QColor songWaveformColour (const std::optional<QColor>& explicitColour, const std::optional<WaveformStem>& stem,
                           const QColor& defaultColour, bool dimmed, const WaveformGradients& gradients)
{
    if (explicitColour)
        return *explicitColour;
    if (stem)
    {
        const auto& stops = gradients.stems[static_cast<std::size_t> (*stem)];
        // The second stop holds the stem's own colour, while the first is the same for the four
        // standard stems. A shorter list falls back to the default colour.
        if (stops.size() > 1)
            return stops[1].second;
    }
    return dimmed ? paint::desaturated (defaultColour, 0.3) : defaultColour;
}

// Built on the first call and kept until the program ends, so the reference may be held.
const WaveformGradients& WaveformGradients::standard()
{
    static const WaveformGradients gradients = [] {
        const auto rgba = [] (int rgb, double opacity) {
            // This constructor ignores the alpha bits and gives an opaque colour, so the opacity
            // is set separately.
            QColor colour (QRgb (static_cast<unsigned> (rgb)));
            colour.setAlphaF (static_cast<float> (opacity));
            return colour;
        };
        WaveformGradients result;
        result.mono = { { 0.0, rgba (0xE73550, 1.0) }, { 0.0, rgba (0x78ABCF, 0.71) }, { 0.2, rgba (0x78ABCF, 0.71) }, { 1.0, rgba (0x4C7B91, 0.71) } };
        // Upper and lower colour of a stem, in the enum's order, because its value is the index
        // used for lookups.
        const std::array<std::pair<int, int>, 4> stems { { { 0x266ACA, 0x1857AE }, { 0x5D8EA0, 0x5D8EA0 }, { 0xE39D6B, 0xE39D6B }, { 0x6C7D85, 0x6C7D85 } } };
        for (std::size_t i = 0; i < stems.size(); ++i)
        {
            result.stems[i] = { { 0.0, rgba (0xE73550, 0.9) }, { 0.0, rgba (stems[i].first, 0.9) }, { 0.2, rgba (stems[i].first, 0.9) },
                                { 1.0, rgba (stems[i].second, 0.8) } };
            // The opaque colour for three bands drawn for a selected stem; the bands add their own
            // opacity.
            result.stemMain[i] = rgba (stems[i].first, 1.0);
        }
        return result;
    }();
    return gradients;
}
} // namespace kit
