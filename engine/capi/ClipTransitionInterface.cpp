/*
 * Lets C callers make, read and edit clip transitions through opaque handles that are plain object
 * pointers. New transitions go through makeTransition, which records them as the caller's, while
 * the effects and automations handed out stay the property of their transition. Moving, scaling
 * and trimming also rewrite the automation ramps: rewriteRamps silences each ramp, lets an edit
 * change its node and then publishes the points once. Transition handles may be null, and readers
 * then give a neutral value while editors do nothing.
 */
#include "engine/capi/CallerOwnedObjects.h"
#include "engine/capi/EngineText.h"
#include "engine/capi/kelvo_clip_transition.h"

#include "engine/mix/ClipTransition.h"
#include "engine/mix/ClipTransitionPreset.h"
#include "engine/mix/CrossoverRamp.h"
#include "engine/mix/Mix.h"
#include "engine/mix/MixIdentifiers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace kelvo;
using mix::ClipTransition;
using units::Beats;

// These names are part of the saved state. If the type name changed, makeTransition would take a
// saved transition for a foreign node and start an empty one in its place.
const juce::Identifier transitionType { "Transition" };
const juce::Identifier presetIdProperty { "presetId" };
const juce::Identifier presetNameProperty { "presetName" };

// Null passes through these casts as null, so callers check the pointer and not the handle.
ClipTransition* transitionOf (MixClipTransitionHandle handle) { return reinterpret_cast<ClipTransition*> (handle); }
effect::State* effectOf (TransitionEffectHandle handle) { return reinterpret_cast<effect::State*> (handle); }
TransitionEffectHandle handleOf (effect::State* effect) { return reinterpret_cast<TransitionEffectHandle> (effect); }
EffectParameterAutomationHandle handleOf (effect::ParameterAutomation* automation)
{
    return reinterpret_cast<EffectParameterAutomationHandle> (automation);
}

// May be null, and the state tree then makes the change without an undo step.
juce::UndoManager* undoManagerOf (const ClipTransition& transition)
{
    return core::effectiveUndoManager (transition.getUndoContext());
}

// The sign is tested first because a negative index cast to unsigned would become a huge number.
bool isSlotIndex (int64_t slotIndex) { return slotIndex >= 0 && static_cast<uint64_t> (slotIndex) < ClipTransition::numSlots; }

// Saturates instead of wrapping: 3000000000 becomes 2147483647, where a plain cast would give a
// negative number. `lowest` is 0 for lanes and the smallest int for groups.
int limitedToInt (int64_t value, int64_t lowest)
{
    return static_cast<int> (std::clamp<int64_t> (value, lowest, std::numeric_limits<int>::max()));
}

/** A caller-owned transition on `node`, or a fresh "Transition" node when `node` is none: a
    transition on an invalid tree would lose every edit and never save what is added to it. */
MixClipTransitionHandle makeTransition (juce::ValueTree node, mix::Mix& mix, int lane, int group, juce::Range<Beats> range)
{
    if (! node.isValid() || ! node.hasType (transitionType))
        node = juce::ValueTree { transitionType };

    // Recorded at once, so mixClipTransition_free can destroy it and the engine's stop catches it
    // if the caller never does.
    return reinterpret_cast<MixClipTransitionHandle> (capi::CallerOwnedObjects::adopt (
        new ClipTransition (node, &mix.undoContext, static_cast<unsigned> (lane), static_cast<unsigned> (group), range, mix)));
}

/** Whether `effect` sits in a transition (then it is not the caller's to hand over). */
bool isPlaced (const effect::State& effect)
{
    // A parent alone does not settle it: the effect counts as placed only if that parent still
    // lists it among its effects.
    const auto* parent = effect.getParentTransition();
    if (parent == nullptr)
        return false;
    const auto effects = parent->allEffectStates();
    return std::find (effects.begin(), effects.end(), &effect) != effects.end();
}

/** Runs `edit` on the ramp of every assigned automation of the transition, with the ramp
    ignoring its node meanwhile; a ramp whose node `edit` changed (it returns true) then
    publishes its points once, rebuilt from the node, and tells its listeners. */
template <typename Edit>
void rewriteRamps (ClipTransition& transition, Edit&& edit)
{
    for (auto* effect : transition.allEffectStates())
    {
        auto& automations = effect->getAutomationList();

        for (size_t i = 0; i < automations.size(); ++i)
        {
            auto* ramp = automations.getAutomation (i).getRamp();
            if (ramp == nullptr)
                continue;

            // Keeps the earlier value instead of setting false afterwards, so a suppression that
            // an outer caller began stays in force.
            const auto wasSuppressed = std::exchange (ramp->suppressStateCallbacks, true);
            // While the edit runs, the ramp's published points are still those from before it. The
            // trim relies on that when it reads the curve's old values.
            const auto changed = edit (*ramp);
            ramp->suppressStateCallbacks = wasSuppressed;

            // Comes after the flag is restored and only on a real change, so listeners hear once
            // per ramp and not once per point.
            if (changed)
                ramp->republishPoints();
        }
    }
}

/** Sets every point's position to `mapped (position)` through the ramp's undo context; points
    whose stored position is not a finite number are left as they are. */
template <typename Map>
bool mapPointPositions (effect::CrossoverRamp& ramp, Map&& mapped)
{
    auto node = ramp.getState();
    auto* um = core::effectiveUndoManager (ramp.getUndoContext());
    auto changed = false;

    // Setting a property neither adds nor removes children, so the node can be edited while it is
    // walked.
    for (auto point : node)
    {
        if (! point.hasType (mix::ids::point))
            continue;

        const auto position = static_cast<double> (point.getProperty (mix::ids::position));
        if (! std::isfinite (position))
            continue;

        const auto newPosition = mapped (position);
        // An unchanged position is not written, so it adds nothing to the undo history and does
        // not cause a republish. A result that overflowed leaves the point where it was.
        if (newPosition != position && std::isfinite (newPosition))
        {
            point.setProperty (mix::ids::position, newPosition, um);
            changed = true;
        }
    }

    return changed;
}

/** The move and the scale are placement, not content: they never mark the transition dirty. */
struct ScopedDirtyMarkingSuspension
{
    // Remembers the earlier flag, so a suspension inside another one does not end the outer one.
    // It holds a reference, so the transition must outlive it.
    explicit ScopedDirtyMarkingSuspension (ClipTransition& t) : transition (t), wasSuspended (std::exchange (t.dirtyMarkingSuspended, true)) {}
    ~ScopedDirtyMarkingSuspension() { transition.dirtyMarkingSuspended = wasSuspended; }

    ClipTransition& transition;
    const bool wasSuspended;
};

// Splits at every single underscore, so a double one leaves an empty piece between two names:
// "main__volume__level" gives main, empty, volume, empty, level. The names therefore sit at 0, 2
// and 4. Empty text gives one empty piece.
std::vector<std::string> piecesBetweenUnderscores (const std::string& text)
{
    std::vector<std::string> pieces (1);
    for (const auto c : text)
    {
        if (c == '_')
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return pieces;
}

// Searches in list order and returns the first match, or null. The pointer leads into the effect's
// own list and lasts no longer than the automation there.
effect::ParameterAutomation* automationForParameter (const effect::State& effect, const juce::String& parameterId)
{
    const auto& automations = effect.getAutomationList();
    for (size_t i = 0; i < automations.size(); ++i)
        if (automations.getAutomation (i).getParameter().spec.uniqueId == parameterId)
            return const_cast<effect::ParameterAutomation*> (&automations.getAutomation (i));
    return nullptr;
}

/** The automation that an edited-automation id ("main__volume__level", "slot1__echo__feedback")
    names, or null when it names none. */
effect::ParameterAutomation* automationNamedBy (ClipTransition& transition, const juce::String& id)
{
    const auto pieces = piecesBetweenUnderscores (id.toStdString());
    // A missing piece reads as empty text, so a shortened id such as "main" matches no effect
    // below and ends in null.
    auto piece = [&pieces] (size_t index) { return index < pieces.size() ? juce::String (pieces[index]) : juce::String(); };
    const auto place = piece (0), effectId = piece (2), parameterId = piece (4);

    if (place == "main")
    {
        if (effectId == "volume")
            return automationForParameter (transition.getVolumeEffect(), parameterId);
        if (effectId == "eq")
            return automationForParameter (transition.getEQEffect(), parameterId);
        if (effectId == "colorfilter")
            return automationForParameter (transition.getColorFilterEffect(), parameterId);
        // The stem effect is the optional one of the four, hence the null check before its id is
        // compared.
        if (effectId == "stems")
            if (auto* stems = transition.getStemEffect(); stems != nullptr && stems->effectSpec().uniqueId == "stems")
                return stems->automationWithId (parameterId);
        return nullptr;
    }

    const auto at = place.indexOf ("slot");
    const auto slotText = at < 0 ? juce::String() : place.substring (at + 4);
    if (slotText.isEmpty())
        return nullptr;

    // Leading digits, saturating: "slot99999999999" names no slot rather than a wrapped one.
    int64_t slot = 0;
    // The cap is the first index that is no slot. It keeps the product small however many digits
    // follow, and isSlotIndex then refuses the capped value.
    for (auto c = slotText.getCharPointer(); *c >= '0' && *c <= '9'; ++c)
        slot = std::min<int64_t> (slot * 10 + (*c - '0'), ClipTransition::numSlots);

    if (! isSlotIndex (slot))
        return nullptr;

    const auto* effect = transition.getSlotEffect (static_cast<size_t> (slot));
    // The slot must still hold the kind of effect that the id names. If another kind has taken its
    // place, the id names nothing, even where the new effect has a parameter of the same name.
    return effect != nullptr && effect->effectSpec().uniqueId == effectId ? automationForParameter (*effect, parameterId) : nullptr;
}

/** The id that names `automation` of `transition`, or none when it belongs to no effect there. */
std::optional<juce::String> editedAutomationIdOf (ClipTransition& transition, const effect::ParameterAutomation& automation)
{
    // The owner is compared by address, so an effect of the same kind in another transition does
    // not match. An absent stem effect or an empty slot is null and never equals the owner.
    const auto& owner = automation.getEffect();
    const auto& parameterId = automation.getParameter().spec.uniqueId;

    if (&owner == &transition.getVolumeEffect() || &owner == &transition.getEQEffect()
        || &owner == &transition.getColorFilterEffect() || &owner == transition.getStemEffect())
        return "main__" + owner.effectSpec().uniqueId + "__" + parameterId;

    for (size_t slot = 0; slot < ClipTransition::numSlots; ++slot)
        if (&owner == transition.getSlotEffect (slot))
            return "slot" + juce::String (slot) + "__" + owner.uniqueId.get() + "__" + parameterId;

    return std::nullopt;
}
} // namespace

//==============================================================================
MixClipTransitionHandle mixClipTransition_construct (MixHandle mix)
{
    if (mix == nullptr)
        return nullptr;
    // Starts in lane 0 and group 0 with an empty range at beat 0.
    return makeTransition ({}, *reinterpret_cast<mix::Mix*> (mix), 0, 0, {});
}

MixClipTransitionHandle mixClipTransition_build (int64_t laneIndex, int64_t groupId, MixHandle mix, double startBeats, double endBeats)
{
    if (mix == nullptr)
        return nullptr;

    // Bad numbers are replaced, not refused: a start that is not finite becomes 0, and an end that
    // is not finite, or lies before the start, becomes the start. Start 8 with end 4 gives the
    // empty range 8 to 8.
    const auto start = std::isfinite (startBeats) ? startBeats : 0.0;
    const auto end = std::isfinite (endBeats) ? std::max (start, endBeats) : start;
    // Lanes below 0 become 0, while group ids may be negative.
    return makeTransition ({}, *reinterpret_cast<mix::Mix*> (mix), limitedToInt (laneIndex, 0),
                           limitedToInt (groupId, std::numeric_limits<int>::min()),
                           { Beats { start }, Beats { end } });
}

MixClipTransitionHandle mixClipTransition_fromStateXml (const char* xml, MixHandle mix)
{
    if (mix == nullptr)
        return nullptr;
    // Text that yields no usable "Transition" node still gives a transition, on a fresh node; only
    // a null mix gives null.
    return makeTransition (kelvo::capi::stateFromCaller (xml), *reinterpret_cast<mix::Mix*> (mix), 0, 0, {});
}

void mixClipTransition_free (MixClipTransitionHandle handle)
{
    // Goes by the record and not by the pointer: a transition that a mix holds, or one already
    // freed, is left alone.
    capi::CallerOwnedObjects::free (handle);
}

const char* mixClipTransition_stateXml (MixClipTransitionHandle handle)
{
    const auto* transition = transitionOf (handle);
    return kelvo::capi::ownedStateXml (transition != nullptr ? transition->getState() : juce::ValueTree());
}

//==============================================================================
bool mixClipTransition_active (MixClipTransitionHandle handle)
{
    const auto* transition = transitionOf (handle);
    return transition != nullptr && transition->isActive();
}

void mixClipTransition_changeActive (MixClipTransitionHandle handle, bool active)
{
    if (auto* transition = transitionOf (handle))
        transition->setActive (active);
}

int64_t mixClipTransition_laneIndex (MixClipTransitionHandle handle)
{
    const auto* transition = transitionOf (handle);
    return transition != nullptr ? transition->getLane() : 0;
}

void mixClipTransition_setLaneIndex (MixClipTransitionHandle handle, int64_t laneIndex)
{
    if (auto* transition = transitionOf (handle))
        transition->changeLane (limitedToInt (laneIndex, 0));
}

int64_t mixClipTransition_groupId (MixClipTransitionHandle handle)
{
    const auto* transition = transitionOf (handle);
    return transition != nullptr ? transition->getGroupId() : 0;
}

void mixClipTransition_setGroupId (MixClipTransitionHandle handle, int64_t groupId)
{
    if (auto* transition = transitionOf (handle))
        transition->setGroupId (limitedToInt (groupId, std::numeric_limits<int>::min()));
}

TimeRange mixClipTransition_rangeOnMix (MixClipTransitionHandle handle)
{
    const auto* transition = transitionOf (handle);
    // Null gives the range 0 to 0, which a caller cannot tell from an empty transition at beat 0.
    if (transition == nullptr)
        return { 0.0, 0.0 };
    const auto range = transition->getRangeOnMix();
    return { range.getStart().count(), range.getEnd().count() };
}

// Refuses numbers that are not finite, where mixClipTransition_build replaces them, so an existing
// range is not lost to a bad value. An end before the start gives an empty range at the start.
void mixClipTransition_setRangeOnMix (MixClipTransitionHandle handle, TimeRange range)
{
    auto* transition = transitionOf (handle);
    if (transition == nullptr || ! std::isfinite (range.start) || ! std::isfinite (range.end))
        return;
    transition->setRangeOnMix ({ Beats { range.start }, Beats { std::max (range.start, range.end) } });
}

// Shifts the range and its automation points by the same distance and keeps the length. Moving 16
// to 32 to start 20 gives a shift of 4 and the range 20 to 36; a point at 18 goes to 22, and one
// at 10 would go to 14 but is pinned to 20.
void mixClipTransition_moveRangeOnMix (MixClipTransitionHandle handle, double newStartBeats)
{
    auto* transition = transitionOf (handle);
    if (transition == nullptr || ! std::isfinite (newStartBeats))
        return;

    const auto old = transition->getRangeOnMix();
    const auto delta = newStartBeats - old.getStart().count();
    // The max keeps the end from falling below the new start through rounding, which the clamp
    // further down needs: its lower bound must not exceed its upper one.
    const auto newEnd = std::max (old.getEnd().count() + delta, newStartBeats);
    // Two finite numbers can still overflow when subtracted or added. Checking before the first
    // change leaves the transition wholly moved or untouched.
    if (! std::isfinite (delta) || ! std::isfinite (newEnd))
        return;

    // Lives to the end of the function, so it covers the range change and the rewriting of the
    // points.
    const ScopedDirtyMarkingSuspension suspension (*transition);
    transition->setRangeOnMix ({ Beats { newStartBeats }, Beats { newEnd } });

    // A move of 0 beats still pins the points that lie outside the range to its ends.
    const auto range = transition->getRangeOnMix();
    // Read back from the transition, so the points are pinned to the range it really holds now.
    const auto s = range.getStart().count(), e = range.getEnd().count();
    rewriteRamps (*transition, [&] (effect::CrossoverRamp& ramp) {
        return mapPointPositions (ramp, [&] (double p) { return std::clamp (p + delta, s, e); });
    });
}

void mixClipTransition_scale (MixClipTransitionHandle handle, double newLengthBeats)
{
    auto* transition = transitionOf (handle);
    if (transition == nullptr || ! std::isfinite (newLengthBeats))
        return;

    const auto old = transition->getRangeOnMix();
    const auto s0 = old.getStart().count();
    const auto oldLength = old.getEnd().count() - s0;
    // A negative length counts as 0, and the factor 0 then puts every point on the start.
    const auto newLength = std::max (newLengthBeats, 0.0);
    const auto newEnd = s0 + newLength;
    if (! std::isfinite (newEnd))
        return;

    const ScopedDirtyMarkingSuspension suspension (*transition);
    // Set before the early return below, so a transition of no length still takes its new one.
    transition->setRangeOnMix ({ Beats { s0 }, Beats { newEnd } });

    // A transition of no length has no proportions to keep: its points stay where they are.
    if (! (oldLength > 0.0) || newLength == oldLength)
        return;

    const auto factor = newLength / oldLength;
    // A tiny old length can make the quotient infinite; the range has changed by then, but the
    // points stay.
    if (! std::isfinite (factor))
        return;

    rewriteRamps (*transition, [&] (effect::CrossoverRamp& ramp) {
        return mapPointPositions (ramp, [&] (double p) { return (p - s0) * factor + s0; });
    });
}

// Cuts every ramp down to the given range and leaves the range of the transition itself alone.
// With a range of 4 to 8, a point at 2 is replaced by one at 4 that has the value the curve had
// there. No dirty marking is suspended, because this changes content and not just placement.
void mixClipTransition_trimAutomationsTo (MixClipTransitionHandle handle, TimeRange range)
{
    auto* transition = transitionOf (handle);
    if (transition == nullptr || ! std::isfinite (range.start) || ! std::isfinite (range.end))
        return;

    // An end before the start counts as the start, so the two cuts never cross.
    const auto a = range.start, b = std::max (range.end, range.start);

    rewriteRamps (*transition, [&] (effect::CrossoverRamp& ramp) {
        auto node = ramp.getState();
        // Collected first and removed later, since removing children during the walk would shift
        // those not yet visited.
        std::vector<juce::ValueTree> outside;
        auto needsStart = false, needsEnd = false;

        for (const auto& point : node)
        {
            if (! point.hasType (mix::ids::point))
                continue;

            const auto position = static_cast<double> (point.getProperty (mix::ids::position));
            // Points exactly on either end stay. So does one whose position is not a number, as
            // both comparisons are false for it.
            if (position < a)
                needsStart = true;
            else if (position > b)
                needsEnd = true;
            else
                continue;
            outside.push_back (point);
        }

        if (outside.empty())
            return false;

        // The published list is still the one from before the trim: the ends keep its values.
        const auto startValue = ramp.valueAt (Beats { a });
        const auto endValue = ramp.valueAt (Beats { b });
        // The removals go through the ramp's own undo context, the one mapPointPositions uses as
        // well.
        auto* um = core::effectiveUndoManager (ramp.getUndoContext());

        for (const auto& point : outside)
            node.removeChild (point, um);

        // An end gets a point only if something was cut beyond it. A curve that begins inside the
        // range gains none at the start, and a point already there is not removed.
        if (needsStart)
            ramp.addPoint ({ Beats { a }, startValue });
        if (needsEnd)
            ramp.addPoint ({ Beats { b }, endValue });
        // Tells rewriteRamps to publish, which the silenced ramp did not do during the removals.
        return true;
    });
}

//==============================================================================
TransitionEffectHandle mixClipTransition_volumeEffect (MixClipTransitionHandle handle)
{
    auto* transition = transitionOf (handle);
    // The effect stays the transition's own and is not recorded as the caller's. The handle is
    // good only while the transition keeps the effect.
    return transition != nullptr ? handleOf (&transition->getVolumeEffect()) : nullptr;
}

TransitionEffectHandle mixClipTransition_eqEffect (MixClipTransitionHandle handle)
{
    auto* transition = transitionOf (handle);
    return transition != nullptr ? handleOf (&transition->getEQEffect()) : nullptr;
}

TransitionEffectHandle mixClipTransition_colorFilterEffect (MixClipTransitionHandle handle)
{
    auto* transition = transitionOf (handle);
    return transition != nullptr ? handleOf (&transition->getColorFilterEffect()) : nullptr;
}

TransitionEffectHandle mixClipTransition_stemEffect (MixClipTransitionHandle handle)
{
    auto* transition = transitionOf (handle);
    // Null when the transition has no stem effect, unlike the volume, EQ and color filter effects,
    // which are returned by reference and so always exist.
    return transition != nullptr ? handleOf (transition->getStemEffect()) : nullptr;
}

TransitionEffectHandle mixClipTransition_slotEffect (MixClipTransitionHandle handle, int64_t slotIndex)
{
    auto* transition = transitionOf (handle);
    if (transition == nullptr || ! isSlotIndex (slotIndex))
        return nullptr;
    return handleOf (transition->getSlotEffect (static_cast<size_t> (slotIndex)));
}

void mixClipTransition_addSlotEffect (MixClipTransitionHandle handle, int64_t slotIndex, TransitionEffectHandle effectHandle)
{
    auto* effect = effectOf (effectHandle);
    // Tested before ownership is taken: a placed effect belongs to its transition, and deleting it
    // here would leave that transition with a dangling pointer.
    if (effect == nullptr || isPlaced (*effect))
        return;

    // The effect is this call's from here on, whether its maker recorded it or not.
    capi::CallerOwnedObjects::forget (effect);
    std::unique_ptr<effect::State> owned (effect);
    auto* transition = transitionOf (handle);
    // Leaving here destroys the effect through `owned`. The caller has given it up either way and
    // must not free it or pass it on again.
    if (transition == nullptr || ! isSlotIndex (slotIndex))
        return;

    // The model refuses nothing else: the transition now owns the effect.
    transition->addSlotEffect (static_cast<size_t> (slotIndex), std::move (owned));
}

void mixClipTransition_removeSlotEffect (MixClipTransitionHandle handle, int64_t slotIndex)
{
    // The index is checked here because the cast would turn a negative one into a huge slot
    // number.
    if (auto* transition = transitionOf (handle); transition != nullptr && isSlotIndex (slotIndex))
        transition->removeSlotEffect (static_cast<size_t> (slotIndex));
}

void mixClipTransition_addStemEffect (MixClipTransitionHandle handle, TransitionEffectHandle effectHandle)
{
    auto* effect = effectOf (effectHandle);
    if (effect == nullptr || isPlaced (*effect))
        return;

    // The effect is this call's from here on, whether its maker recorded it or not.
    capi::CallerOwnedObjects::forget (effect);
    std::unique_ptr<effect::State> owned (effect);
    auto* transition = transitionOf (handle);
    // Only a stems effect may go into this place. Another kind is destroyed on the return below,
    // since the call already owns it.
    auto* stems = dynamic_cast<effect::StemsState*> (effect);
    if (transition == nullptr || stems == nullptr)
        return;

    // Ownership moves from the general pointer to the typed one that addStemEffect takes. Without
    // the release both would delete the same effect.
    owned.release();
    transition->addStemEffect (std::unique_ptr<effect::StemsState> (stems));
}

void mixClipTransition_removeStemEffect (MixClipTransitionHandle handle)
{
    if (auto* transition = transitionOf (handle))
        transition->removeStemEffect();
}

//==============================================================================
EffectParameterAutomationHandle mixClipTransition_getEditedAutomation (MixClipTransitionHandle handle)
{
    auto* transition = transitionOf (handle);
    if (transition == nullptr)
        return nullptr;

    auto& volumeAutomations = transition->getVolumeEffect().getAutomationList();
    // The first volume automation stands in when no id is set or when the id names nothing any
    // more, for example after its effect was removed. It is null only if the volume effect has no
    // automations.
    auto* fallback = volumeAutomations.size() > 0 ? &volumeAutomations.getAutomation (0) : nullptr;
    const auto id = transition->getEditedAutomationId();

    if (id.isEmpty())
        return handleOf (fallback);

    auto* named = automationNamedBy (*transition, id);
    return handleOf (named != nullptr ? named : fallback);
}

void mixClipTransition_setEditedAutomation (MixClipTransitionHandle handle, EffectParameterAutomationHandle automation)
{
    auto* transition = transitionOf (handle);
    if (transition == nullptr || automation == nullptr)
        return;

    // An automation that belongs to no effect of this transition gives no id, and the earlier
    // choice stays.
    if (const auto id = editedAutomationIdOf (*transition, *reinterpret_cast<effect::ParameterAutomation*> (automation)))
        transition->setEditedAutomationId (*id);
}

void mixClipTransition_clearEditedAutomation (MixClipTransitionHandle handle)
{
    auto* transition = transitionOf (handle);
    if (transition == nullptr)
        return;

    // The id is never undoable (choosing a curve keeps the redo list); clearing it is still a
    // change the UI saves.
    transition->setEditedAutomationId ({});
    transition->dirty = true;
}

//==============================================================================
const char* mixClipTransition_presetIdHint (MixClipTransitionHandle handle)
{
    const auto* transition = transitionOf (handle);
    // A transition that never got a preset hint has no such property, which reads as empty text,
    // the same as for a null handle.
    return kelvo::capi::ownedTextCopy (transition != nullptr ? transition->getState()[presetIdProperty].toString() : juce::String());
}

const char* mixClipTransition_presetNameHint (MixClipTransitionHandle handle)
{
    const auto* transition = transitionOf (handle);
    return kelvo::capi::ownedTextCopy (transition != nullptr ? transition->getState()[presetNameProperty].toString() : juce::String());
}

void mixClipTransition_setPresetHint (MixClipTransitionHandle handle, ClipTransitionPresetHandle presetHandle)
{
    auto* transition = transitionOf (handle);
    const auto* preset = reinterpret_cast<const mix::ClipTransitionPreset*> (presetHandle);
    if (transition == nullptr || preset == nullptr)
        return;

    // A state tree is a reference to shared data, so setting properties on this copy changes the
    // transition itself.
    auto state = transition->getState();
    auto* um = undoManagerOf (*transition);
    // Id and name are copied as values, so the hint stays readable without the preset. Both go
    // through the same undo manager, which lets undo bring back the earlier hint.
    state.setProperty (presetIdProperty, preset->id(), um);
    state.setProperty (presetNameProperty, preset->name(), um);
}

bool mixClipTransition_isDirty (MixClipTransitionHandle handle)
{
    const auto* transition = transitionOf (handle);
    return transition != nullptr && transition->dirty;
}

void mixClipTransition_unmarkDirty (MixClipTransitionHandle handle)
{
    // Clears the flag directly and without an undo step. Moving and scaling do not set it again,
    // as they run with the marking suspended.
    if (auto* transition = transitionOf (handle))
        transition->dirty = false;
}
