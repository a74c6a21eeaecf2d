/*
 * Paints a mix's structure as coloured blocks over a plain background. One fixed table pairs a
 * fill with a separator colour per intensity; both public colour functions read it, and the strip
 * painter takes its colours through them, so a block and its separator stay matched.
 */
#include "ui/kit/paint/StructurePainter.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace kit
{
namespace
{
struct IntensityColours
{
    QColor fill;
    QColor separator;
};

// The rows follow the enum's order. A value outside the enum, even a negative one, which converts
// to a huge index, takes the last row.
const IntensityColours& coloursOf (StructureIntensity intensity)
{
    static const std::array<IntensityColours, 5> table { { { QColor (0x56, 0x72, 0x84), QColor (0x40, 0x50, 0x5E) },
                                                           { QColor (0x46, 0x89, 0x9D), QColor (0x3A, 0x59, 0x64) },
                                                           { QColor (0xCB, 0xEB, 0x2A), QColor (0x7D, 0x94, 0x21) },
                                                           { QColor (0xF1, 0x57, 0x31), QColor (0xBB, 0x2C, 0x13) },
                                                           { QColor (0xE7, 0x35, 0x50), QColor (0xB4, 0x1C, 0x3E) } } };
    return table[std::min (static_cast<std::size_t> (intensity), table.size() - 1)];
}
} // namespace

QColor intensityFill (StructureIntensity intensity)
{
    return coloursOf (intensity).fill;
}

QColor intensitySeparator (StructureIntensity intensity)
{
    return coloursOf (intensity).separator;
}

void paintStructureStrip (QPainter& painter, const QRectF& area, std::span<const StructureSpan> intervals, double totalLength,
                          double lastSignificantItem, const QColor& background)
{
    painter.fillRect (area, background);
    // The last item's position only decides whether intervals are drawn; the scale comes from the
    // total length alone.
    if (! (totalLength > 0.0) || ! std::isfinite (totalLength) || ! (lastSignificantItem > 0.0) || ! std::isfinite (lastSignificantItem))
        return;
    const double scale = area.width() / totalLength;
    for (const auto& interval : intervals)
    {
        const double x0 = area.left() + interval.start * scale;
        const double x1 = x0 + interval.length * scale;
        // Empty, negative and NaN lengths are dropped here.
        if (! std::isfinite (x0) || ! (x1 > x0))
            continue;
        painter.fillRect (QRectF (x0, area.top(), x1 - x0, area.height()), intensityFill (interval.intensity));
        // An interval 0.4 px wide is covered whole by its separator.
        const double separator = std::min (x1 - x0, 1.0);
        painter.fillRect (QRectF (x1 - separator, area.top(), separator, area.height()), intensitySeparator (interval.intensity));
    }
}
} // namespace kit
