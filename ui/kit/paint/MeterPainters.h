#pragma once

#include <QColor>
#include <QRectF>

#include <span>

class QPainter;

namespace kit
{
/** The output level meter: the background, then the level's share of the width (−60 dB empty,
    +12 dB full, linear in dB) in the meter gradient laid over the full width (−12 dB at 2/3,
    0 dB at 5/6), then a 2 px mark at 0 dB. A level that is not a number shows an empty bar. */
void paintLevelMeter (QPainter& painter, const QRectF& area, double levelDb, const QColor& background, const QColor& mark);

/** The meter's share of the width for a level: (level + 60) ÷ 72, clamped to 0…1; 0 for NaN. */
double levelMeterFraction (double levelDb) noexcept;

/** Upright level bars 2 px wide (one, or two centred for stereo), rounded, filled from the
    bottom by the level on −60 (empty) … 0 dB (full); a level that is not a number is empty. */
void paintLevelBars (QPainter& painter, const QRectF& area, std::span<const double> levelsDb, const QColor& track, const QColor& fill);

/** A vertical 1 px line at width × progress (clamped to 0…1; 0 when not finite). */
void paintProgressLine (QPainter& painter, const QRectF& area, double progress, const QColor& colour);

/** The background over the whole area, then width × fraction (clamped, 0 when not finite) in the foreground. */
void paintProgressBar (QPainter& painter, const QRectF& area, double fraction, const QColor& background, const QColor& foreground);
} // namespace kit
