#pragma once

#include "engine/core/CachedProperty.h"

#include <cstddef>

namespace kelvo::mix
{
class Mix;

/** One of the mix's four lanes: whether it is collapsed in the editor, muted or soloed.

    Its three settings live on the "Mix" node itself ("lane0collapsed", "lane0mute",
    "lane0solo", … "lane3solo"), never written when missing. Muting and soloing are undoable,
    collapsing is not. The mix player reads `mute` and `solo` on the audio thread; everything
    else is message-thread only.
*/
class Lane
{
public:
    /** Builds the lane's properties on the mix's node; lane 2 starts collapsed. */
    Lane (size_t laneIndex, Mix& owningMix);

    Lane (const Lane&) = delete;
    Lane& operator= (const Lane&) = delete;

    const size_t index;

private:
    Mix& mix;

public:
    core::CachedProperty<bool> collapsed;
    core::AtomicCachedProperty<bool> mute;
    core::AtomicCachedProperty<bool> solo;

    /** While set, a change of "solo" leaves the mix's any-lane-soloed flag and its
        notification to the caller, which changes several lanes at once. */
    bool soloCallbackSuppressed = false;
};
} // namespace kelvo::mix
