/*
 * Binds a lane's three switches to numbered properties of the mix node and keeps the mix-wide solo
 * flag in step with the lanes.
 */
#include "engine/mix/Lane.h"

#include "engine/mix/Mix.h"

namespace kelvo::mix
{
namespace
{
    // Index 2 with "mute" gives "lane2mute".
    juce::Identifier laneProperty (size_t index, const char* name)
    {
        return "lane" + juce::String (index) + name;
    }
} // namespace

Lane::Lane (size_t laneIndex, Mix& owningMix)
    : index (laneIndex),
      mix (owningMix),
      collapsed (mix.state, laneProperty (laneIndex, "collapsed"), nullptr, laneIndex == 2, false),
      mute (mix.state, laneProperty (laneIndex, "mute"), &mix.undoContext, false, false),
      solo (mix.state, laneProperty (laneIndex, "solo"), &mix.undoContext, false, false)
{
    solo.onChange = [this] {
        if (soloCallbackSuppressed)
            return;

        // Looks at all four lanes, since switching one solo off may leave another on; the flag is
        // stored before listeners are told, so they read the new value.
        const auto& all = mix.lanes;
        mix.anyLaneSoloed.store (all[0].solo.get() || all[1].solo.get() || all[2].solo.get() || all[3].solo.get());
        mix.notifyPlayRangesChanged();
    };
}
} // namespace kelvo::mix
