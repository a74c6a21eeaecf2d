#pragma once

#include "engine/core/Units.h"
#include "engine/audio/BeatMapInterface.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace kelvo::mix
{
class Clip;

/** What a clip played before a split changed it: its range on the mix, its audio bounds in
    beats of its local grid, and that grid. Each slice of the split is cut from this record, so
    the second slice is not measured on a clip that the first slice already shortened.

    A value type; message thread. */
struct ClipSplitSnapshot
{
    juce::Range<units::Beats> rangeOnMix;
    juce::Range<units::Beats> audioClipBoundsInBeats;

    /** A copy of the audio clip's local beat map; null when the clip has none. */
    std::shared_ptr<const audio::BeatMapInterface> beatMap;

    /** The record of a clip as it stands now. */
    static ClipSplitSnapshot of (const Clip& clip);
};
} // namespace kelvo::mix
