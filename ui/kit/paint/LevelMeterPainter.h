#pragma once

#include <QColor>
#include <QGradientStops>
#include <QRectF>

class QPainter;

namespace kit
{
/** An upright stereo (or, thin, mono) level meter: per channel a 2 px bar, the full meter's left
    channel just left of the area's centre line and its right channel just right of it, 1 px
    apart, the thin meter's left channel alone, centred. Each bar draws the track over the full
    height, then the level from y = −level × height ÷ −floor down to the bottom (0 dB at the top
    edge, the floor at the bottom, levels above 0 dB reaching above the top edge) in the
    gradient laid from +12 dB down to the floor, then a clip cap 4 px high centred on the top
    edge: #C03751 when the channel clipped, else the track colour. Levels are clamped to the
    floor … +12 dB; one that is not a number shows none. GUI thread. */
struct LevelMeterPainter
{
    static constexpr double ceilingDb = 12.0;

    double leftDb = -60.0;
    double rightDb = -60.0;
    bool leftClipped = false;
    bool rightClipped = false;
    double floorDb = -60.0;
    bool thin = false;
    QColor track { 0x0C, 0x0D, 0x0E };
    /** Top (+12 dB) to bottom (the floor). */
    QGradientStops gradient;

    /** The channel bars of `area`: the left one, then (unless thin) the right one. */
    QRectF barOf (const QRectF& area, int channel) const;
    /** The y of a level's top edge in `area` (clamped). */
    double levelTop (const QRectF& area, double levelDb) const;
    void paint (QPainter& painter, const QRectF& area) const;
};
} // namespace kit
