#pragma once

#include "ui/kit/paint/LevelMeterPainter.h"

#include <QRectF>

class QPainter;

namespace editor
{
/** A lane's level meter in its header: the full meter 5 × 52 px, or the compact header's thin
    one, 2 × 22 px, of the lane's two channels in dB with their clipping flags, drawn by the
    level-meter painter on the track #0C0D0E in the lane meter's gradient over −60 … +12 dB.
    A tap on it clears the lane's clipping (its header runs that). GUI thread. */
struct LaneLevelMeter
{
    static constexpr QSizeF fullSize { 5.0, 52.0 };
    static constexpr QSizeF thinSize { 2.0, 22.0 };

    double leftDb = -60.0;
    double rightDb = -60.0;
    bool leftClipping = false;
    bool rightClipping = false;
    bool compact = false;

    friend bool operator== (const LaneLevelMeter&, const LaneLevelMeter&) = default;

    kit::LevelMeterPainter painter() const;
    void paint (QPainter& painter, const QRectF& area) const;
};
} // namespace editor
