#pragma once

#include "ui/bridge/Handle.h"
#include "ui/editing/EditItem.h"

#include <QString>

#include <optional>

namespace editing
{
// How each kind of edit item leaves the mix, gives its state, and which clip transition holds
// an effect or an automation. The calls join whatever transaction is open, except an
// automation's removal, which opens its own step. GUI thread.

/** Removes the item by its kind: a song its transitions first, then its clips; clips never
    close the gap. */
void removeItem (const EditItem& item, bridge::Handle<MixHandle> mix);

/** The item's state XML, copied (the engine's text released); empty for kinds without one. */
QString stateXmlOf (const EditItem& item);

/** The first clip transition of the mix whose effects (volume, EQ, colour filter, stems, slots
    0–2) include `effect`. */
std::optional<bridge::Handle<MixClipTransitionHandle>> transitionOfEffect (bridge::Handle<TransitionEffectHandle> effect,
                                                                           bridge::Handle<MixHandle> mix);
/** The first effect, in the same walk, that holds the automation. */
std::optional<bridge::Handle<TransitionEffectHandle>> effectOfAutomation (bridge::Handle<EffectParameterAutomationHandle> automation,
                                                                          bridge::Handle<MixHandle> mix);

/** Takes the effect out of its transition: the stem effect by the stem removal, a slot's effect
    by its slot; the fixed effects stay. Logs "remove transition effect: couldn't find parent
    transition" when no transition holds it. */
void removeTransitionEffect (bridge::Handle<TransitionEffectHandle> effect, bridge::Handle<MixHandle> mix);
/** Opens the step "Removed automation <parameter id>", then unassigns the automation. */
void removeAutomation (bridge::Handle<EffectParameterAutomationHandle> automation, bridge::Handle<MixHandle> mix);

/** The lane of a clip, song or clip transition, and of an automation the lane of the
    transition that holds it; none for other kinds. */
std::optional<std::int64_t> laneOfEditItem (const EditItem& item, bridge::Handle<MixHandle> mix);
} // namespace editing
