// The fake's calls behind the effects panel: slot adds, value and choice writes, and the specs'
// defaults and choices. A value or choice write leaves the fake reading what was written, as the
// engine does; whether a slot add is held is the test's to script.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

using namespace uitest::fakecalls;

void mixClipTransition_addSlotEffect (MixClipTransitionHandle transition, int64_t slotIndex, TransitionEffectHandle effect)
{
    fake().record ("mixClipTransition_addSlotEffect", joined (address (transition), slotIndex, address (effect)));
}

void effectParameter_changeCurrentValue (EffectParameterHandle parameter, float value)
{
    fake().record ("effectParameter_changeCurrentValue", joined (address (parameter), value));
    fake().setRealFor ("effectParameter_currentValue", keyOf (parameter), value);
}

void effectParameter_changeCurrentValueAsChoice (EffectParameterHandle parameter, int16_t choice)
{
    fake().record ("effectParameter_changeCurrentValueAsChoice", joined (address (parameter), choice));
    fake().setIntFor ("effectParameter_currentValueAsChoice", keyOf (parameter), choice);
}

float effectParameterSpec_defaultValue (EffectParameterSpecHandle spec)
{
    fake().record ("effectParameterSpec_defaultValue", joined (address (spec)));
    return static_cast<float> (fake().realResultFor ("effectParameterSpec_defaultValue", keyOf (spec)));
}

bool effectParameterSpec_isChoice (EffectParameterSpecHandle spec)
{
    fake().record ("effectParameterSpec_isChoice", joined (address (spec)));
    return flagFor ("effectParameterSpec_isChoice", spec);
}

int16_t effectParameterSpec_numChoices (EffectParameterSpecHandle spec)
{
    fake().record ("effectParameterSpec_numChoices", joined (address (spec)));
    return static_cast<int16_t> (fake().intResultFor ("effectParameterSpec_numChoices", keyOf (spec)));
}
