/*
 * Builds clip and interval sequences whose handles are fetched only as a walk reaches them, and
 * finds the clip under a selection by such a walk, stopping at the first match.
 */
#include "ui/bridge/MixItemSequence.h"

namespace bridge
{
MixItemSequence<MixClipHandle> clipsOf (Handle<MixHandle> mix)
{
    return { mix, clipCountOf (mix), &clipOf };
}

MixItemSequence<StructureIntervalHandle> intervalsOf (Handle<MixHandle> mix)
{
    return { mix, intervalCountOf (mix), &intervalOf };
}

bool mixHasClips (Handle<MixHandle> mix)
{
    return ! clipsOf (mix).empty();
}

std::optional<Handle<MixClipHandle>> clipAt (const TimeSelection& selection, bool startInclusive)
{
    const double position = selection.position();
    for (const auto clip : clipsOf (selection.mix))
    {
        if (laneIndexOf (clip) != selection.lane)
            continue;
        const auto range = rangeOnMixInBeats (clip);
        // For a clip over beats 4 to 8, position 4 matches only with startInclusive, and 8 never
        // does.
        const bool afterStart = startInclusive ? range.start <= position : range.start < position;
        if (afterStart && position < range.end)
            return clip;
    }
    return std::nullopt;
}

bool hasClipAt (const TimeSelection& selection, bool startInclusive)
{
    return clipAt (selection, startInclusive).has_value();
}
} // namespace bridge
