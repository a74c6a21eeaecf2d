/*
 * Reads a transition's slot and stem effects from the engine on each call and keeps nothing, so a
 * result is only as fresh as its call. The slots report absence as a null handle, the stem effect
 * as an empty optional.
 */
#include "ui/transitions/TransitionEffectSlots.h"

#include "ui/bridge/Bound.h"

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
    // Searched from slot 0 upwards: with slots 0 and 2 filled, the answer is 1.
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

} // namespace transitions
