// The engine functions the app shell and its shared controls read, as the fake defines them:
// the machine identifier, a clip's key and pitch, a transition's dirty flag. Texts per clip are
// scripted under "<name>@<clip handle>" ("mixClip_key@0x201"); reals and flags by the handle's
// address (setRealFor, setIntFor).

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

#include <string>

namespace
{
using namespace uitest::fakecalls;

std::string keyedName (const char* name, const void* handle)
{
    return std::string (name) + "@" + joined (address (handle));
}
} // namespace

const char* uniqueDeviceId (void)
{
    fake().record ("uniqueDeviceId", {});
    return fake().freshText ("uniqueDeviceId");
}

const char* mixClip_key (MixClipHandle clip)
{
    fake().record ("mixClip_key", joined (address (clip)));
    return fake().freshText (keyedName ("mixClip_key", clip));
}

float mixClip_pitchOffset (MixClipHandle clip)
{
    fake().record ("mixClip_pitchOffset", joined (address (clip)));
    return static_cast<float> (fake().realResultFor ("mixClip_pitchOffset", keyOf (clip)));
}

bool mixClipTransition_isDirty (MixClipTransitionHandle transition)
{
    fake().record ("mixClipTransition_isDirty", joined (address (transition)));
    return flagFor ("mixClipTransition_isDirty", transition);
}
