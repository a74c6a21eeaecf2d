/*
 * Lets a C caller build, inspect and edit the effect on a mix transition through opaque handles. A
 * handle is the engine object's address under another type, so helpers cast it back and null is
 * ruled out before the object is dereferenced. Effects come from the two factory functions, are
 * adopted for the caller and end with transitionEffect_free; parameters, specs and automations are
 * reached from the effect and are not adopted. Point edits are written to the ramp's state tree,
 * while reads use the ramp's sorted point list.
 */
#include "engine/capi/CallerOwnedObjects.h"
#include "engine/capi/EngineText.h"
#include "engine/capi/kelvo_transition_effect.h"

#include "engine/mix/ClipTransition.h"
#include "engine/mix/CrossoverRamp.h"
#include "engine/mix/Factory.h"
#include "engine/mix/KindState.h"
#include "engine/mix/MixIdentifiers.h"
#include "engine/playback/BarFraction.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using namespace kelvo;

effect::State* effectOf (TransitionEffectHandle handle) { return reinterpret_cast<effect::State*> (handle); }
TransitionEffectHandle handleOf (effect::State* effect) { return reinterpret_cast<TransitionEffectHandle> (effect); }

effect::ParameterState* parameterOf (EffectParameterHandle handle) { return reinterpret_cast<effect::ParameterState*> (handle); }
EffectParameterHandle handleOf (effect::ParameterState* parameter) { return reinterpret_cast<EffectParameterHandle> (parameter); }

// A parameter holds its own copy of its spec, so the parameter's address stands for both.
const effect::ParameterSpec* specOf (EffectParameterSpecHandle handle)
{
    // The handle is cast to the parameter that contains the spec, not to the spec itself. Null is
    // tested first because a member's address must not be taken through a null pointer.
    return handle == nullptr ? nullptr : &reinterpret_cast<const effect::ParameterState*> (handle)->spec;
}

effect::ParameterAutomation* automationOf (EffectParameterAutomationHandle handle)
{
    return reinterpret_cast<effect::ParameterAutomation*> (handle);
}

// Null means either no automation or an automation without a ramp, so the point functions cover
// both with one test.
effect::CrossoverRamp* rampOf (EffectParameterAutomationHandle handle)
{
    const auto* automation = automationOf (handle);
    return automation != nullptr ? automation->getRamp() : nullptr;
}

mix::ClipTransition* transitionOf (MixClipTransitionHandle handle) { return reinterpret_cast<mix::ClipTransition*> (handle); }

// Caps a count at 32767, where a plain cast of 40000 would come out as -25536. Just the upper end
// is limited.
int16_t limitedToInt16 (int64_t count)
{
    return static_cast<int16_t> (std::min<int64_t> (count, std::numeric_limits<int16_t>::max()));
}

// Highest choice index that fits the interface's int16_t: 4 choices give 3, 40000 give 32767. A
// parameter without choices gives 0 rather than -1, which keeps the clamps that use this as their
// upper bound from having it below their lower bound of 0.
int16_t highestChoice (const effect::ParameterSpec& spec)
{
    return static_cast<int16_t> (std::clamp (spec.numChoices() - 1, 0, static_cast<int> (std::numeric_limits<int16_t>::max())));
}

/** The point at `index` of the ramp's sorted list, if there is one. */
const effect::CurvePoint* pointAt (const effect::CrossoverRamp* ramp, int16_t index)
{
    // Callers also use this as their validity test, since a null ramp and an index outside the
    // list both give null. The result points into the ramp's own list, so it is read at once and
    // not kept.
    if (ramp == nullptr || index < 0)
        return nullptr;

    const auto& points = ramp->getPoints();
    return static_cast<size_t> (index) < points.size() ? &points[static_cast<size_t> (index)] : nullptr;
}

/** The positions a point may take: its neighbours' positions; beyond the first point the
    smallest positive normal double, beyond the last the largest double. */
juce::Range<double> allowedPositions (const std::vector<effect::CurvePoint>& points, size_t index)
{
    // With points at beats 2, 4 and 8, index 1 may take 2 to 8 and index 2 may take 4 and upwards.
    const auto lo = index > 0 ? points[index - 1].position.count() : std::numeric_limits<double>::min();
    const auto hi = index + 1 < points.size() ? points[index + 1].position.count() : std::numeric_limits<double>::max();
    // The ends are put in order because lo can exceed hi: if the second point sits at 0, the first
    // one has the tiny positive limit as lo and 0 as hi.
    return { std::min (lo, hi), std::max (lo, hi) };
}

juce::String barFractionLabel (const units::BarFraction& fraction)
{
    // The division is done in float, so 1/4 gives 0.25 and is shown as a fraction, while 2/1 gives
    // 2 and is shown in bars. The modifier comes last, so a 1/4 triplet reads "1/4 T".
    const auto bars = static_cast<float> (fraction.numerator) / static_cast<float> (fraction.denominator);

    auto label = bars < 1.0f ? juce::String (fraction.numerator) + "/" + juce::String (fraction.denominator)
                             : juce::String (bars, 0) + (bars == 1.0f ? " bar" : " bars");

    if (fraction.modifier == units::BarFraction::triplet)
        label << " T";
    else if (fraction.modifier == units::BarFraction::dotted)
        label << " D";

    return label;
}
} // namespace

using namespace kelvo;

//==============================================================================
TransitionEffectHandle transitionEffect_fromUniqueId (const char* uniqueId, MixClipTransitionHandle transitionHandle)
{
    auto* transition = transitionOf (transitionHandle);

    // The factory takes the transition by reference, so null has to be ruled out before it is
    // dereferenced.
    if (transition == nullptr)
        return nullptr;

    const auto text = capi::textFromCaller (uniqueId);
    if (! text.has_value())
        return nullptr;
    const auto& id = *text;

    // Tries the kinds by number from 0 up to reverb. This relies on the enumerators being
    // contiguous with reverb as the last one; a kind placed after it would not be found.
    for (auto kindIndex = 0; kindIndex <= static_cast<int> (effect::StateKind::reverb); ++kindIndex)
    {
        const auto kind = static_cast<effect::StateKind> (kindIndex);

        if (id != effect::specOf (kind).uniqueId)
            continue;

        // The factory completes the fresh node (parameters at their defaults, automations) and
        // links the effect to the transition.
        juce::ValueTree node { effect::nodeTypeNameOf (kind) };
        node.setProperty (mix::ids::id, id, nullptr);
        // release() gives up the smart pointer's ownership in favour of adopt, so the effect now
        // lasts until the caller hands it to transitionEffect_free.
        return handleOf (capi::CallerOwnedObjects::adopt (effect::Factory::buildFromState (node, *transition).release()));
    }

    return nullptr;
}

// Takes the same path through the factory as transitionEffect_fromUniqueId, but the node comes
// from the caller's XML. Text that yields no valid tree gives null before the factory is reached.
TransitionEffectHandle transitionEffect_fromStateXml (const char* xml, MixClipTransitionHandle transitionHandle)
{
    auto* transition = transitionOf (transitionHandle);

    if (transition == nullptr)
        return nullptr;

    const auto node = capi::stateFromCaller (xml);

    if (! node.isValid())
        return nullptr;

    return handleOf (capi::CallerOwnedObjects::adopt (effect::Factory::buildFromState (node, *transition).release()));
}

// Ends an effect made by one of the two factory functions. Handles to parameters, specs and
// automations taken from it should not be used afterwards.
void transitionEffect_free (TransitionEffectHandle handle)
{
    capi::CallerOwnedObjects::free (effectOf (handle));
}

const char* transitionEffect_stateXml (TransitionEffectHandle handle)
{
    const auto* effect = effectOf (handle);
    return capi::ownedStateXml (effect != nullptr ? effect->getState() : juce::ValueTree());
}

const char* transitionEffect_uniqueId (TransitionEffectHandle handle)
{
    // The kind's static spec holds the id for the life of the process.
    const auto* effect = effectOf (handle);
    return effect != nullptr ? effect->effectSpec().uniqueId.toRawUTF8() : "";
}

bool transitionEffect_isBypassed (TransitionEffectHandle handle)
{
    const auto* effect = effectOf (handle);
    return effect != nullptr && effect->isBypassed();
}

// The null undo manager keeps this switch out of the undo history, unlike the point edits, which
// use the manager from the ramp's undo context.
void transitionEffect_setBypass (TransitionEffectHandle handle, bool bypass)
{
    if (auto* effect = effectOf (handle))
        effect->bypass.setValue (bypass, nullptr);
}

int64_t transitionEffect_numParameters (TransitionEffectHandle handle)
{
    const auto* effect = effectOf (handle);
    return effect != nullptr ? static_cast<int64_t> (effect->getNumParameters()) : 0;
}

// Valid indices run from 0 to transitionEffect_numParameters minus 1, and others give null. The
// handle is the address of the effect's own parameter, so it must not be passed to
// transitionEffect_free.
EffectParameterHandle transitionEffect_parameter (TransitionEffectHandle handle, int64_t index)
{
    auto* effect = effectOf (handle);

    if (effect == nullptr || index < 0 || static_cast<uint64_t> (index) >= effect->getNumParameters())
        return nullptr;

    return handleOf (&effect->getParameter (static_cast<size_t> (index)));
}

int64_t transitionEffect_numAutomations (TransitionEffectHandle handle)
{
    const auto* effect = effectOf (handle);
    return effect != nullptr ? static_cast<int64_t> (effect->getAutomationList().size()) : 0;
}

// The index is bounded by the automation list, not by the number of parameters. To get from an
// automation to its parameter, use effectParameterAutomation_target instead of reusing the index.
EffectParameterAutomationHandle transitionEffect_automation (TransitionEffectHandle handle, int64_t index)
{
    auto* effect = effectOf (handle);

    if (effect == nullptr || index < 0 || static_cast<uint64_t> (index) >= effect->getAutomationList().size())
        return nullptr;

    return reinterpret_cast<EffectParameterAutomationHandle> (&effect->getAutomationList().getAutomation (static_cast<size_t> (index)));
}

MixClipTransitionHandle transitionEffect_parentTransition (TransitionEffectHandle handle)
{
    const auto* effect = effectOf (handle);
    return effect != nullptr ? reinterpret_cast<MixClipTransitionHandle> (effect->getParentTransition()) : nullptr;
}

//==============================================================================
EffectParameterSpecHandle effectParameter_spec (EffectParameterHandle handle)
{
    // No lookup is needed, because specOf finds the spec through the parameter's address. A null
    // parameter becomes a null spec handle.
    return reinterpret_cast<EffectParameterSpecHandle> (handle);
}

float effectParameter_currentValue (EffectParameterHandle handle)
{
    const auto* parameter = parameterOf (handle);
    return parameter != nullptr ? parameter->currentValue.get() : 0.0f;
}

// Turns the stored float into a choice index by limiting it to the valid span and then rounding.
// With 4 choices, 1.7 gives 2 and 9.0 gives 3.
int16_t effectParameter_currentValueAsChoice (EffectParameterHandle handle)
{
    const auto* parameter = parameterOf (handle);

    if (parameter == nullptr)
        return 0;

    const auto value = parameter->currentValue.get();

    // NaN is handled apart because std::clamp would return it unchanged and its conversion to an
    // integer is undefined. The default choice takes its place, limited to the same span.
    if (std::isnan (value))
        return static_cast<int16_t> (std::clamp (parameter->spec.defaultChoice(), 0, static_cast<int> (highestChoice (parameter->spec))));

    // Limited before the conversion, so that no value can overflow it.
    const auto limited = std::clamp (value, 0.0f, static_cast<float> (highestChoice (parameter->spec)));
    // nearbyint follows the current rounding mode; in the default one a half goes to the even
    // neighbour, so 2.5 becomes 2.
    return static_cast<int16_t> (std::nearbyint (limited));
}

void effectParameter_changeCurrentValue (EffectParameterHandle handle, float value)
{
    auto* parameter = parameterOf (handle);

    // NaN and the infinities are dropped and the parameter keeps its old value.
    if (parameter != nullptr && std::isfinite (value))
        parameter->currentValue.setValue (value, nullptr);
}

void effectParameter_changeCurrentValueAsChoice (EffectParameterHandle handle, int16_t choice)
{
    auto* parameter = parameterOf (handle);

    // A choice is stored in the same float as any other value. With 4 choices, 7 is stored as 3.0
    // and -2 as 0.0.
    if (parameter != nullptr)
        parameter->currentValue.setValue (static_cast<float> (std::clamp<int16_t> (choice, 0, highestChoice (parameter->spec))), nullptr);
}

//==============================================================================
const char* effectParameterSpec_uniqueId (EffectParameterSpecHandle handle)
{
    const auto* spec = specOf (handle);
    return spec != nullptr ? spec->uniqueId.toRawUTF8() : "";
}

bool effectParameterSpec_isChoice (EffectParameterSpecHandle handle)
{
    const auto* spec = specOf (handle);
    return spec != nullptr && spec->isChoice;
}

int16_t effectParameterSpec_numChoices (EffectParameterSpecHandle handle)
{
    const auto* spec = specOf (handle);
    return spec != nullptr ? limitedToInt16 (spec->numChoices()) : 0;
}

int16_t effectParameterSpec_defaultChoice (EffectParameterSpecHandle handle)
{
    const auto* spec = specOf (handle);
    return spec != nullptr ? limitedToInt16 (spec->defaultChoice()) : 0;
}

float effectParameterSpec_defaultValue (EffectParameterSpecHandle handle)
{
    const auto* spec = specOf (handle);
    return spec != nullptr ? spec->defaultValue : 0.0f;
}

bool effectParameterSpec_hasCentreValue (EffectParameterSpecHandle handle)
{
    const auto* spec = specOf (handle);
    return spec != nullptr && spec->centreValue.has_value();
}

float effectParameterSpec_centreValue (EffectParameterSpecHandle handle)
{
    const auto* spec = specOf (handle);
    // 0.0 can be a real centre or mean that there is none; effectParameterSpec_hasCentreValue
    // tells the two apart.
    return spec != nullptr ? spec->centreValue.value_or (0.0f) : 0.0f;
}

bool effectParameterSpec_isAutomatable (EffectParameterSpecHandle handle)
{
    const auto* spec = specOf (handle);
    return spec != nullptr && spec->isAutomatable;
}

FloatRange effectParameterSpec_valueRange (EffectParameterSpecHandle handle)
{
    const auto* spec = specOf (handle);
    return spec != nullptr ? FloatRange { spec->range.start, spec->range.end } : FloatRange { 0.0f, 0.0f };
}

float effectParameterSpec_valueFromNormalised (EffectParameterSpecHandle handle, float normalised)
{
    const auto* spec = specOf (handle);
    return spec != nullptr ? spec->valueFromNormalised (normalised) : 0.0f;
}

float effectParameterSpec_valueToNormalised (EffectParameterSpecHandle handle, float value)
{
    const auto* spec = specOf (handle);
    return spec != nullptr ? spec->valueToNormalised (value) : 0.0f;
}

//==============================================================================
EffectParameterHandle effectParameterAutomation_target (EffectParameterAutomationHandle handle)
{
    auto* automation = automationOf (handle);
    return automation != nullptr ? handleOf (&automation->getParameter()) : nullptr;
}

TransitionEffectHandle effectParameterAutomation_targetEffect (EffectParameterAutomationHandle handle)
{
    auto* automation = automationOf (handle);
    return automation != nullptr ? handleOf (&automation->getEffect()) : nullptr;
}

bool effectParameterAutomation_isAssigned (EffectParameterAutomationHandle handle)
{
    const auto* automation = automationOf (handle);
    return automation != nullptr && automation->isAssigned();
}

void effectParameterAutomation_assign (EffectParameterAutomationHandle handle, bool)
{
    if (auto* automation = automationOf (handle))
        automation->assign();
}

void effectParameterAutomation_unassign (EffectParameterAutomationHandle handle)
{
    if (auto* automation = automationOf (handle))
        automation->unassign();
}

int16_t effectParameterAutomation_numPoints (EffectParameterAutomationHandle handle)
{
    const auto* ramp = rampOf (handle);
    return ramp != nullptr ? limitedToInt16 (static_cast<int64_t> (ramp->getPoints().size())) : 0;
}

CurvePoint effectParameterAutomation_point (EffectParameterAutomationHandle handle, int16_t index)
{
    const auto* point = pointAt (rampOf (handle), index);
    // A missing point reads as position 0 and value 0, which a real point may hold too, so callers
    // need to stay below effectParameterAutomation_numPoints.
    return point != nullptr ? CurvePoint { point->position.count(), point->value } : CurvePoint { 0.0, 0.0f };
}

FloatRange effectParameterAutomation_pointPositionRange (EffectParameterAutomationHandle handle, int16_t index)
{
    const auto* ramp = rampOf (handle);

    // pointAt also rejects a null ramp, so the ramp can be dereferenced below.
    if (pointAt (ramp, index) == nullptr)
        return { 0.0f, 0.0f };

    const auto& points = ramp->getPoints();
    const auto i = static_cast<size_t> (index);
    // The neighbours set the range: with points at 0, 4 and 8, index 1 gives 0 to 8 and index 2
    // gives 4 to infinity. Positions are doubles in the ramp and are narrowed to float for the
    // caller.
    const auto lower = i > 0 ? static_cast<float> (points[i - 1].position.count()) : 0.0f;
    const auto upper = i + 1 < points.size() ? static_cast<float> (points[i + 1].position.count())
                                             : std::numeric_limits<float>::infinity();
    return { lower, upper };
}

// Gives -1 when there is no ramp, a value that no point index can have. Otherwise the ramp's own
// result is returned, capped at 32767.
int16_t effectParameterAutomation_addPoint (EffectParameterAutomationHandle handle, CurvePoint point)
{
    auto* ramp = rampOf (handle);

    if (ramp == nullptr)
        return -1;

    return limitedToInt16 (ramp->addPoint ({ units::Beats { point.position }, point.value }));
}

// Changes a point through its node in the state tree, limiting values that lie too far out. With
// points at 0, 4 and 8, asking for position 10 and value 1.3 at index 1 stores position 8 and
// value 1.
void effectParameterAutomation_updatePoint (EffectParameterAutomationHandle handle, int16_t index, CurvePoint point)
{
    auto* ramp = rampOf (handle);

    // An infinite value may pass, since the limit below turns it into 0 or 1. NaN would come
    // through that limit unchanged, so it is refused here.
    if (pointAt (ramp, index) == nullptr || ! std::isfinite (point.position) || std::isnan (point.value))
        return;

    auto node = ramp->getPointNode (static_cast<size_t> (index));

    if (! node.isValid())
        return;

    // The limits keep the point between its neighbours, so the list stays in the same order.
    const auto position = allowedPositions (ramp->getPoints(), static_cast<size_t> (index)).clipValue (point.position);
    const auto value = juce::jlimit (0.0f, 1.0f, point.value);

    // Both writes are one change of the curve: the ramp rebuilds its list once, afterwards, and
    // publishes it as a new list (the published ones are never written in place).
    auto* undoManager = core::effectiveUndoManager (ramp->getUndoContext());
    // The previous flag is kept and put back later, instead of a plain false, so that a
    // suppression already in force outside this function stays in force.
    const auto wasSuppressed = std::exchange (ramp->suppressStateCallbacks, true);
    node.setProperty (mix::ids::position, position, undoManager);
    node.setProperty (mix::ids::value, static_cast<double> (value), undoManager);
    ramp->suppressStateCallbacks = wasSuppressed;
    // The held-back callbacks did not refresh the list, so it is this call that makes the new
    // position and value visible to getPoints.
    ramp->republishPoints();
}

void effectParameterAutomation_removePoint (EffectParameterAutomationHandle handle, int16_t index)
{
    auto* ramp = rampOf (handle);

    if (pointAt (ramp, index) == nullptr)
        return;

    // The removal is a single change to the tree, made with the state callbacks on, so nothing is
    // held back or republished here.
    if (auto node = ramp->getPointNode (static_cast<size_t> (index)); node.isValid())
        ramp->getState().removeChild (node, core::effectiveUndoManager (ramp->getUndoContext()));
}

float effectParameterAutomation_startValue (EffectParameterAutomationHandle handle)
{
    const auto* automation = automationOf (handle);

    if (automation == nullptr)
        return 0.0f;

    const auto* ramp = automation->getRamp();
    // Without a ramp the curve counts as flat: start and end both read as the parameter's own
    // normalised value.
    return ramp != nullptr ? ramp->startValue() : automation->getParameter().normalisedValue();
}

float effectParameterAutomation_endValue (EffectParameterAutomationHandle handle)
{
    const auto* automation = automationOf (handle);

    if (automation == nullptr)
        return 0.0f;

    const auto* ramp = automation->getRamp();
    return ramp != nullptr ? ramp->endValue() : automation->getParameter().normalisedValue();
}

float effectParameterAutomation_valueAtPosition (EffectParameterAutomationHandle handle, float positionBeats)
{
    const auto* automation = automationOf (handle);
    return automation != nullptr ? automation->valueAt (units::Beats { static_cast<double> (positionBeats) }) : 0.0f;
}

//==============================================================================
const char* rateParameter_barFractionTextFromNormalised (float normalised, bool withTriplets)
{
    // The label is a temporary, so the caller gets an owned copy and not a pointer into it.
    return capi::ownedTextCopy (barFractionLabel (units::rate::barFractionFromNormalised (normalised, withTriplets)));
}

float rateParameter_frequencyHzFromNormalised (float normalised)
{
    return units::rate::frequencyHzFromNormalised (normalised);
}
