#pragma once

#include "ui/bridge/Handle.h"

#include <array>
#include <optional>

namespace transitions
{
// Which effects a transition holds beyond its fixed three, as the effects panel and the chips
// read them on every build. GUI thread.

inline constexpr int numEffectSlots = 3;

/** The effects of slots 0, 1 and 2; a null handle is an empty slot. */
std::array<bridge::Handle<TransitionEffectHandle>, numEffectSlots> slotEffects (bridge::Handle<MixClipTransitionHandle> transition);

/** The first empty slot, or none when all three hold an effect. */
std::optional<int> firstEmptySlot (bridge::Handle<MixClipTransitionHandle> transition);

/** The stem effect, or none. */
std::optional<bridge::Handle<TransitionEffectHandle>> stemEffectOf (bridge::Handle<MixClipTransitionHandle> transition);
} // namespace transitions
