// The fake's preset hint of a transition and the setters of a mix's default transition.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

using namespace uitest::fakecalls;

const char* mixClipTransition_presetIdHint (MixClipTransitionHandle transition)
{
    fake().record ("mixClipTransition_presetIdHint", joined (address (transition)));
    // A hint of its own for one transition when scripted as "mixClipTransition_presetIdHint@<address>".
    const std::string keyed = "mixClipTransition_presetIdHint@" + joined (address (transition));
    return fake().freshText (fake().hasText (keyed) ? std::string_view (keyed) : std::string_view ("mixClipTransition_presetIdHint"));
}

void mix_setDefaultTransitionPresetId (MixHandle mix, const char* presetId)
{
    fake().keepTextArgument ("mix_setDefaultTransitionPresetId", presetId);
    fake().record ("mix_setDefaultTransitionPresetId", joined (address (mix), presetId != nullptr ? presetId : "(null)"));
}

void mix_setDefaultTransitionLength (MixHandle mix, int32_t beats)
{
    fake().record ("mix_setDefaultTransitionLength", joined (address (mix), beats));
}
