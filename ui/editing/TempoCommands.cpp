/*
 * Reads, adds and steps the mix's tempo targets, and fits clips that play at their original speed
 * to the tempo at their place. Readings carry the timeline index that stepping expects. Stepping a
 * target ends by retiming the clips within the same undo step, since their grids depend on the
 * tempo just changed.
 */
#include "ui/editing/TempoCommands.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/editing/TransactionScope.h"

#include <algorithm>
#include <cmath>

namespace editing
{
std::vector<TempoTargetReading> tempoTargetsOf (bridge::Handle<MixHandle> mix)
{
    const auto timeline = MIXWELL_ENGINE (mix_timeline) (mix);
    const auto count = MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline);
    std::vector<TempoTargetReading> targets;
    // A negative count is raised to 0, as the cast to an unsigned size would make it enormous.
    targets.reserve (static_cast<std::size_t> (std::max<std::int64_t> (count, 0)));
    for (std::int64_t index = 0; index < count; ++index)
    {
        const auto target = MIXWELL_ENGINE (mixTimeline_tempoTarget) (timeline, index);
        if (target.isNull())
            continue;
        // Stores the timeline's index, not the place in this list. The two differ once a null
        // target is skipped: after a null at 1, the second entry has index 2.
        targets.push_back ({ target, index, MIXWELL_ENGINE (mixTempoTarget_positionInBeats) (target),
                             MIXWELL_ENGINE (mixTempoTarget_bpm) (target), MIXWELL_ENGINE (mixTempoTarget_isRamp) (target) });
    }
    return targets;
}

double boxTempo (double bpm)
{
    // Clamping would let NaN through, so it is caught first. Infinities need no check, as they
    // clamp to the nearest limit.
    if (std::isnan (bpm))
        return lowestBoxTempo;
    return std::clamp (std::round (bpm), lowestBoxTempo, highestBoxTempo);
}

double wholeTempoAt (bridge::Handle<MixHandle> mix, double beat)
{
    const double tempo = MIXWELL_ENGINE (mixTimeline_tempoAtBeat) (MIXWELL_ENGINE (mix_timeline) (mix), beat);
    // Cuts the fraction off where boxTempo rounds: 127.9 reads as 127 here but as 128 there.
    return std::isfinite (tempo) ? std::trunc (tempo) : 0.0;
}

void addTempoJump (bridge::Handle<MixHandle> mix, double beat, double bpm)
{
    if (! std::isfinite (beat) || ! std::isfinite (bpm))
        return;
    beginEditTransaction (mix, undoName::addedTempoTarget);
    MIXWELL_ENGINE (mixTimeline_addNewTempoTarget) (MIXWELL_ENGINE (mix_timeline) (mix), beat, bpm, false);
}

void stepTempoTarget (bridge::Handle<MixHandle> mix, std::int64_t index, double step)
{
    const auto timeline = MIXWELL_ENGINE (mix_timeline) (mix);
    const auto target = MIXWELL_ENGINE (mixTimeline_tempoTarget) (timeline, index);
    if (target.isNull())
        return;
    const double current = MIXWELL_ENGINE (mixTempoTarget_bpm) (target);
    const double next = boxTempo (current + step);
    // At a limit the clamp gives the same tempo back, and no undo step is begun.
    if (next == current)
        return;
    beginEditTransaction (mix, QString());
    MIXWELL_ENGINE (mixTimeline_changeTempoTargetTempo) (timeline, index, next);
    retimeClipsToTempo (mix);
}

void retimeClipsToTempo (bridge::Handle<MixHandle> mix)
{
    const auto timeline = MIXWELL_ENGINE (mix_timeline) (mix);
    const auto count = bridge::clipCountOf (mix);
    for (std::int64_t i = 0; i < count; ++i)
    {
        const auto clip = bridge::clipOf (mix, i);
        if (clip.isNull() || ! MIXWELL_ENGINE (mixClip_playAtOriginalSpeedEnabled) (clip))
            continue;
        // Only the tempo at the clip's start counts, even if it changes further along the clip.
        const double tempo = MIXWELL_ENGINE (mixTimeline_tempoAtBeat) (timeline, bridge::rangeOnMixInBeats (clip).start);
        const auto grid = MIXWELL_ENGINE (mixClip_localBeatMap) (clip);
        // A grid already at this tempo is skipped, which spares its clip the saving and notifying.
        if (! (std::isfinite (tempo) && tempo > 0.0) || grid.isNull() || MIXWELL_ENGINE (beatMap_bpm) (grid) == tempo)
            continue;
        MIXWELL_ENGINE (beatMap_changeBpm) (grid, tempo);
        MIXWELL_ENGINE (mixClip_saveLocalPropertiesToClip) (clip);
        MIXWELL_ENGINE (mixClip_notifyListeners) (clip);
        // Follows the grid change because the seconds are worked out from the beats under the new
        // tempo.
        MIXWELL_ENGINE (mixClip_setBoundsInSecsFromBoundsInBeats) (clip, false);
        if (const auto audio = MIXWELL_ENGINE (mixClip_audioClip) (clip); ! audio.isNull())
            MIXWELL_ENGINE (audioClip_signalPhaseSync) (audio);
    }
}
} // namespace editing
