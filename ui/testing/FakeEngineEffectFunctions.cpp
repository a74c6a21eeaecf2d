// The fake's effect parameters: values, specs, rates and bypass. A spec's value range is its
// scripted "effectParameterSpec_valueRange" record (keyed by the spec); an empty range maps
// normalised values to themselves.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

using namespace uitest::fakecalls;

namespace
{
// Reads the scripted record directly instead of calling effectParameterSpec_valueRange, so a
// conversion below makes one record() call, its own, and none for the range.
FloatRange rangeOf (EffectParameterSpecHandle spec)
{
    return fake().recordResult<FloatRange> ("effectParameterSpec_valueRange", keyOf (spec));
}
} // namespace

// The count is scripted apart from the parameters, so a test that scripts three parameters for
// transitionEffect_parameter has to script a count of 3 here as well.
int64_t transitionEffect_numParameters (TransitionEffectHandle effect)
{
    fake().record ("transitionEffect_numParameters", joined (address (effect)));
    return fake().intResultFor ("transitionEffect_numParameters", keyOf (effect));
}

EffectParameterHandle transitionEffect_parameter (TransitionEffectHandle effect, int64_t index)
{
    fake().record ("transitionEffect_parameter", joined (address (effect), index));
    // The key packs effect and index into one number: an effect at 0x1000 with index 2 gives
    // 0x10002. Indexes 0 to 15 stay apart for one effect; 16 would land on index 0 of the next
    // address. Scripts must use the same formula.
    return static_cast<EffectParameterHandle> (
        fake().pointerResultFor ("transitionEffect_parameter", keyOf (effect) * 16 + static_cast<std::uint64_t> (index)));
}

TransitionEffectHandle effectParameterAutomation_targetEffect (EffectParameterAutomationHandle automation)
{
    fake().record ("effectParameterAutomation_targetEffect", joined (address (automation)));
    return static_cast<TransitionEffectHandle> (fake().pointerResultFor ("effectParameterAutomation_targetEffect", keyOf (automation)));
}

float effectParameter_currentValue (EffectParameterHandle parameter)
{
    fake().record ("effectParameter_currentValue", joined (address (parameter)));
    // Shares its name and key with effectParameter_changeCurrentValue, which stores here what it
    // is given.
    return static_cast<float> (fake().realResultFor ("effectParameter_currentValue", keyOf (parameter)));
}

int16_t effectParameter_currentValueAsChoice (EffectParameterHandle parameter)
{
    fake().record ("effectParameter_currentValueAsChoice", joined (address (parameter)));
    return static_cast<int16_t> (fake().intResultFor ("effectParameter_currentValueAsChoice", keyOf (parameter)));
}

FloatRange effectParameterSpec_valueRange (EffectParameterSpecHandle spec)
{
    fake().record ("effectParameterSpec_valueRange", joined (address (spec)));
    return rangeOf (spec);
}

float effectParameterSpec_valueFromNormalised (EffectParameterSpecHandle spec, float normalised)
{
    fake().record ("effectParameterSpec_valueFromNormalised", joined (address (spec), normalised));
    const auto range = rangeOf (spec);
    // A range of 20 to 220 turns 0.25 into 20 + 0.25 * 200 = 70. Nothing is clamped, so 1.5 gives
    // 320.
    return range.end == range.start ? normalised : range.start + normalised * (range.end - range.start);
}

float effectParameterSpec_valueToNormalised (EffectParameterSpecHandle spec, float value)
{
    fake().record ("effectParameterSpec_valueToNormalised", joined (address (spec), value));
    const auto range = rangeOf (spec);
    // The inverse of the conversion above: 70 in a range of 20 to 220 gives 50 / 200 = 0.25. The
    // equality test also keeps the divisor from being zero.
    return range.end == range.start ? value : (value - range.start) / (range.end - range.start);
}

bool effectParameterSpec_hasCentreValue (EffectParameterSpecHandle spec)
{
    fake().record ("effectParameterSpec_hasCentreValue", joined (address (spec)));
    return flagFor ("effectParameterSpec_hasCentreValue", spec);
}

// Does not consult effectParameterSpec_hasCentreValue: the flag and the value are scripted
// separately, and the value is returned even where the flag is false.
float effectParameterSpec_centreValue (EffectParameterSpecHandle spec)
{
    fake().record ("effectParameterSpec_centreValue", joined (address (spec)));
    return static_cast<float> (fake().realResultFor ("effectParameterSpec_centreValue", keyOf (spec)));
}

// One text serves all inputs; the normalised value and the triplet choice show only in the log.
const char* rateParameter_barFractionTextFromNormalised (float normalised, bool withTriplets)
{
    fake().record ("rateParameter_barFractionTextFromNormalised", joined (normalised, withTriplets));
    return fake().freshText ("rateParameter_barFractionTextFromNormalised");
}

// The frequency is scripted for the function as a whole and is not worked out from the argument.
float rateParameter_frequencyHzFromNormalised (float normalised)
{
    fake().record ("rateParameter_frequencyHzFromNormalised", joined (normalised));
    return static_cast<float> (fake().realResult ("rateParameter_frequencyHzFromNormalised"));
}

bool transitionEffect_isBypassed (TransitionEffectHandle effect)
{
    fake().record ("transitionEffect_isBypassed", joined (address (effect)));
    return flagFor ("transitionEffect_isBypassed", effect);
}

void transitionEffect_setBypass (TransitionEffectHandle effect, bool bypass)
{
    fake().record ("transitionEffect_setBypass", joined (address (effect), bypass));
    // The effect now reads as the call left it.
    fake().setIntFor ("transitionEffect_isBypassed", keyOf (effect), bypass ? 1 : 0);
}

// Logs only. effectParameterAutomation_isAssigned goes on reading its scripted flag, in contrast
// to the bypass setter above, which updates what its getter reads.
void effectParameterAutomation_assign (EffectParameterAutomationHandle automation, bool reserved)
{
    fake().record ("effectParameterAutomation_assign", joined (address (automation), reserved));
}

void mixClipTransition_setEditedAutomation (MixClipTransitionHandle transition, EffectParameterAutomationHandle automation)
{
    fake().record ("mixClipTransition_setEditedAutomation", joined (address (transition), address (automation)));
}
