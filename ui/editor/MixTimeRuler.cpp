/*
 * Turns the visible span and the timeline's tempo targets into time ticks, and paints ticks it is
 * given. Painting takes the marks as an argument, so it reads nothing from the engine.
 */
#include "ui/editor/MixTimeRuler.h"

#include "ui/bridge/Bound.h"
#include "ui/editor/SecondsRuler.h"

namespace editor
{
kit::TickStep MixTimeRuler::step() const
{
    // Counts half a second per beat whatever the real tempo: 1200 px at 20 px per beat are 60
    // beats, taken as 30 seconds.
    return kit::mixTimeStep ((visibleRight - visibleLeft) / pixelsPerBeat * 0.5);
}

std::vector<kit::TickMark> MixTimeRuler::ticks() const
{
    std::vector<kit::TempoPoint> targets;
    const auto count = MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline);
    // A negative count would become a huge unsigned size, so it is raised to 0.
    targets.reserve (static_cast<std::size_t> (std::max<std::int64_t> (count, 0)));
    for (std::int64_t i = 0; i < count; ++i)
    {
        const auto target = MIXWELL_ENGINE (mixTimeline_tempoTarget) (timeline, i);
        if (! target)
            continue;
        targets.push_back ({ MIXWELL_ENGINE (mixTempoTarget_positionInBeats) (target), MIXWELL_ENGINE (mixTempoTarget_bpm) (target) });
    }
    // Read only when there are no targets to take a tempo from.
    const double tempoAtZero = targets.empty() ? MIXWELL_ENGINE (mixTimeline_tempoAtBeat) (timeline, 0.0) : 0.0;
    return kit::mixTimeTicks (targets, tempoAtZero, pixelsPerBeat, visibleLeft, visibleRight, step());
}

void MixTimeRuler::paint (QPainter& painter, const QRectF& strip, const std::vector<kit::TickMark>& marks) const
{
    paintTimeRulerStrip (painter, strip, marks, labelWidth);
}
} // namespace editor
