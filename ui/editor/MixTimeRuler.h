#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/paint/TickMark.h"

#include <QRectF>

#include <vector>

class QPainter;

namespace editor
{
/** The mix's time in minutes and seconds along the timeline: ticks at `mixTimeStep` of the
    seconds shown, following the tempo targets of the mix timeline (each target's tempo holds
    to the next; ramps are not followed), with "mm:ss" labels 60 px wide on the major ticks.
    GUI thread (engine reads). */
struct MixTimeRuler
{
    static constexpr double labelWidth = 60.0;

    /** The mix's timeline (`mix_timeline`). */
    bridge::Handle<MixHandle> timeline;
    double pixelsPerBeat = 1.0;
    double visibleLeft = 0.0;
    double visibleRight = 0.0;

    /** `mixTimeStep` of (right − left) ÷ pixels per beat × 0.5 seconds. */
    kit::TickStep step() const;
    /** Reads the timeline's tempo targets and makes the ticks of the visible span. */
    std::vector<kit::TickMark> ticks() const;
    void paint (QPainter& painter, const QRectF& strip, const std::vector<kit::TickMark>& ticks) const;
};
} // namespace editor
