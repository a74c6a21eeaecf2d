/*
 * Copies a lane's levels, clipping flags and compact choice into a level-meter painter with a
 * fixed track and gradient, and builds that painter anew for each paint, so no drawing state is
 * kept between calls.
 */
#include "ui/editor/LaneLevelMeter.h"

#include <QColor>

namespace editor
{
kit::LevelMeterPainter LaneLevelMeter::painter() const
{
    kit::LevelMeterPainter meter;
    meter.leftDb = leftDb;
    meter.rightDb = rightDb;
    meter.leftClipped = leftClipping;
    meter.rightClipped = rightClipping;
    meter.thin = compact;
    meter.track = QColor (0x0C, 0x0D, 0x0E);
    // The top stop is #F2334F taken nine tenths of the way toward #C03751.
    const QColor hot (0xF2, 0x33, 0x4F);
    const QColor toward (0xC0, 0x37, 0x51);
    // Whole-number arithmetic that multiplies before it divides: red is 242 + (192 - 242) * 9 / 10
    // = 197, green 51 + 36 / 10 = 54 and blue 79 + 18 / 10 = 80.
    const auto blend = [] (int from, int to) { return from + (to - from) * 9 / 10; };
    meter.gradient = { { 0.0, QColor (blend (hot.red(), toward.red()), blend (hot.green(), toward.green()), blend (hot.blue(), toward.blue())) },
                       { 0.0833, QColor (0xFC, 0x5B, 0x25) },
                       { 0.1672, QColor (0xF0, 0x5A, 0x2D) },
                       { 0.4927, QColor (0x3A, 0x6C, 0x88) },
                       { 1.0, QColor (0x1B, 0x34, 0x3F) } };
    return meter;
}

void LaneLevelMeter::paint (QPainter& target, const QRectF& area) const
{
    painter().paint (target, area);
}
} // namespace editor
