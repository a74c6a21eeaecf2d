/*
 * Paints one or two upright level bars, with barOf placing them and levelTop turning dB into y.
 * paint uses levelTop for the gradient's upper end as well as for each level, so a colour stays at
 * its dB value and does not stretch with the level.
 */
#include "ui/kit/paint/LevelMeterPainter.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit
{
namespace
{
    constexpr double barWidth = 2.0;
    constexpr double capHeight = 4.0;
    const QColor clipColour (0xC0, 0x37, 0x51);
} // namespace

QRectF LevelMeterPainter::barOf (const QRectF& area, int channel) const
{
    const double centre = area.center().x();
    if (thin)
        return QRectF (centre - barWidth / 2.0, area.top(), barWidth, area.height());
    // With the centre at 10 the bars cover 7.5 to 9.5 and 10.5 to 12.5.
    const double left = channel == 0 ? centre - 0.5 - barWidth : centre + 0.5;
    return QRectF (left, area.top(), barWidth, area.height());
}

double LevelMeterPainter::levelTop (const QRectF& area, double levelDb) const
{
    const double range = -floorDb;
    // With a floor of −60 and a 120 px area from y = 0, −30 dB lies at 60 and +12 dB at −24. The
    // floor must be below 0, which paint checks before it calls this.
    return area.top() - std::clamp (levelDb, floorDb, ceilingDb) * area.height() / range;
}

void LevelMeterPainter::paint (QPainter& painter, const QRectF& area) const
{
    if (area.isEmpty() || ! (floorDb < 0.0))
        return;
    QLinearGradient bar (QPointF (0.0, levelTop (area, ceilingDb)), QPointF (0.0, area.bottom()));
    bar.setStops (gradient);
    const double levels[] = { leftDb, rightDb };
    const bool clipped[] = { leftClipped, rightClipped };
    for (int channel = 0; channel < (thin ? 1 : 2); ++channel)
    {
        const QRectF strip = barOf (area, channel);
        painter.fillRect (strip, track);
        // std::clamp would let a NaN through into the geometry.
        if (! std::isnan (levels[channel]))
        {
            const double top = levelTop (area, levels[channel]);
            if (top < area.bottom())
                painter.fillRect (QRectF (strip.left(), top, barWidth, area.bottom() - top), bar);
        }
        // Painted last, the cap covers the level within 2 px of the top edge.
        painter.fillRect (QRectF (strip.left(), area.top() - capHeight / 2.0, barWidth, capHeight), clipped[channel] ? clipColour : track);
    }
}
} // namespace kit
