#include "ui/transitions/TransitionEffectSlots.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/bridge/TimeRange.h"

namespace transitions
{
std::array<bridge::Handle<TransitionEffectHandle>, numEffectSlots> slotEffects (bridge::Handle<MixClipTransitionHandle> transition)
{
    std::array<bridge::Handle<TransitionEffectHandle>, numEffectSlots> effects;
    for (int slot = 0; slot < numEffectSlots; ++slot)
        effects[static_cast<std::size_t> (slot)] = MIXWELL_ENGINE (mixClipTransition_slotEffect) (transition, slot);
    return effects;
}

std::optional<int> firstEmptySlot (bridge::Handle<MixClipTransitionHandle> transition)
{
    const auto effects = slotEffects (transition);
    for (int slot = 0; slot < numEffectSlots; ++slot)
        if (effects[static_cast<std::size_t> (slot)].isNull())
            return slot;
    return std::nullopt;
}

std::optional<bridge::Handle<TransitionEffectHandle>> stemEffectOf (bridge::Handle<MixClipTransitionHandle> transition)
{
    const bridge::Handle<TransitionEffectHandle> effect = MIXWELL_ENGINE (mixClipTransition_stemEffect) (transition);
    return effect ? std::optional (effect) : std::nullopt;
}

bool stemsUsable (bridge::Handle<MixHandle> mix, bridge::Handle<MixClipTransitionHandle> transition)
{
    const auto lane = MIXWELL_ENGINE (mixClipTransition_laneIndex) (transition);
    const auto range = bridge::TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition));
    for (const auto clip : bridge::clipsOf (mix))
    {
        if (! clip || bridge::laneIndexOf (clip) != lane)
            continue;
        const auto clipRange = bridge::rangeOnMixInBeats (clip);
        if (range.start < clipRange.end && clipRange.start < range.end && MIXWELL_ENGINE (mixClip_stemModeEnabled) (clip))
            return true;
    }
    return false;
}
} // namespace transitions
