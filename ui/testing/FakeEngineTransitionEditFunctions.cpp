// The fake's automation points and transition hints, for the transition editors on the canvas.
// A point's record and its allowed positions are scripted under the automation's address × 16
// plus the index (`pointKey`); a preset name hint per transition under
// "mixClipTransition_presetNameHint@<address>", else the one for every transition.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

#include <limits>
#include <string>

using namespace uitest::fakecalls;

namespace
{
// Folds an automation and a point index into one key, so a point's record and its range can be
// looked up with a single number. Address 0x1000 with index 3 gives 0x10003. The low four bits
// hold the index, so only indexes 0 to 15 stay within their automation's own keys; index 16 gives
// the same key as index 0 of the next address.
std::uint64_t pointKey (const void* automation, std::int64_t index)
{
    return keyOf (automation) * 16 + static_cast<std::uint64_t> (index);
}
} // namespace

EffectParameterAutomationHandle mixClipTransition_getEditedAutomation (MixClipTransitionHandle transition)
{
    fake().record ("mixClipTransition_getEditedAutomation", joined (address (transition)));
    // The scripted answer is looked up by the transition alone. Nothing here links it to a point
    // or value query, so a test scripts those separately, under the address of the automation
    // returned here.
    return static_cast<EffectParameterAutomationHandle> (fake().pointerResultFor ("mixClipTransition_getEditedAutomation", keyOf (transition)));
}

int16_t effectParameterAutomation_numPoints (EffectParameterAutomationHandle automation)
{
    fake().record ("effectParameterAutomation_numPoints", joined (address (automation)));
    // The count is scripted on its own and is not derived from the scripted point records. It is
    // narrowed to 16 bits, so a scripted count has to fit that range.
    return static_cast<int16_t> (fake().intResultFor ("effectParameterAutomation_numPoints", keyOf (automation)));
}

CurvePoint effectParameterAutomation_point (EffectParameterAutomationHandle automation, int16_t index)
{
    fake().record ("effectParameterAutomation_point", joined (address (automation), index));
    return fake().recordResult<CurvePoint> ("effectParameterAutomation_point", pointKey (automation, index));
}

FloatRange effectParameterAutomation_pointPositionRange (EffectParameterAutomationHandle automation, int16_t index)
{
    fake().record ("effectParameterAutomation_pointPositionRange", joined (address (automation), index));
    return fake().recordResult<FloatRange> ("effectParameterAutomation_pointPositionRange", pointKey (automation, index));
}

// Logs the position and value asked for but stores no point. The index returned is whatever was
// scripted for this automation, and the count and point queries answer as before until the test
// scripts them anew.
int16_t effectParameterAutomation_addPoint (EffectParameterAutomationHandle automation, CurvePoint point)
{
    fake().record ("effectParameterAutomation_addPoint", joined (address (automation), point.position, point.value));
    return static_cast<int16_t> (fake().intResultFor ("effectParameterAutomation_addPoint", keyOf (automation)));
}

void effectParameterAutomation_updatePoint (EffectParameterAutomationHandle automation, int16_t index, CurvePoint point)
{
    // The new position and value go only to the log; a later read of this point still gives its
    // scripted record.
    fake().record ("effectParameterAutomation_updatePoint", joined (address (automation), index, point.position, point.value));
}

void effectParameterAutomation_removePoint (EffectParameterAutomationHandle automation, int16_t index)
{
    // Removing shifts no indexes: the points after this one keep their keys and their scripted
    // records.
    fake().record ("effectParameterAutomation_removePoint", joined (address (automation), index));
}

float effectParameterAutomation_startValue (EffectParameterAutomationHandle automation)
{
    fake().record ("effectParameterAutomation_startValue", joined (address (automation)));
    return static_cast<float> (fake().realResultFor ("effectParameterAutomation_startValue", keyOf (automation)));
}

float effectParameterAutomation_endValue (EffectParameterAutomationHandle automation)
{
    fake().record ("effectParameterAutomation_endValue", joined (address (automation)));
    return static_cast<float> (fake().realResultFor ("effectParameterAutomation_endValue", keyOf (automation)));
}

float effectParameterAutomation_valueAtPosition (EffectParameterAutomationHandle automation, float positionBeats)
{
    fake().record ("effectParameterAutomation_valueAtPosition", joined (address (automation), positionBeats));
    // The position is logged but takes no part in the lookup, so one automation answers the same
    // value at each position until it is scripted again.
    return static_cast<float> (fake().realResultFor ("effectParameterAutomation_valueAtPosition", keyOf (automation)));
}

CurvePoint curvePoint_create (float position, float value)
{
    fake().record ("curvePoint_create", joined (position, value));
    // Needs no script: the point is built from the arguments, since it depends on no engine state.
    return CurvePoint { position, value };
}

const char* mixClipTransition_presetNameHint (MixClipTransitionHandle transition)
{
    fake().record ("mixClipTransition_presetNameHint", joined (address (transition)));
    const std::string own = "mixClipTransition_presetNameHint@" + std::to_string (keyOf (transition));
    // The transition's own text wins over the shared one. The key is written in decimal, so a
    // transition at 0x1000 is looked up under a name ending in "@4096". The string stays a named
    // local because the view passed on points into its characters.
    return fake().freshText (fake().hasText (own) ? std::string_view (own) : std::string_view ("mixClipTransition_presetNameHint"));
}
