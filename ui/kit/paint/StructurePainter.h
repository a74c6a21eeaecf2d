#pragma once

#include <QColor>
#include <QRectF>

#include <span>

class QPainter;

namespace kit
{
enum class StructureIntensity
{
    zero,
    low,
    medium,
    high,
    veryHigh
};

/** One interval of a mix's structure, in beats. */
struct StructureSpan
{
    double start = 0.0;
    double length = 0.0;
    StructureIntensity intensity = StructureIntensity::zero;
};

QColor intensityFill (StructureIntensity intensity);
QColor intensitySeparator (StructureIntensity intensity);

/** The structure strip: the background, then each interval at width ÷ `totalLength` pixels per
    beat, filled in its intensity's colour and ended by a separator up to 1 px wide. Only the
    background when the total length, or the position of the mix's last significant item, is
    not a positive finite number. GUI thread. */
void paintStructureStrip (QPainter& painter, const QRectF& area, std::span<const StructureSpan> intervals, double totalLength,
                          double lastSignificantItem, const QColor& background);
} // namespace kit
