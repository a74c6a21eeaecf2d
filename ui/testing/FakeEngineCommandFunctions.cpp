// The engine's C functions that the clip property commands bind, as the fake defines them: each
// logs its call and returns what was scripted (see FakeEngine).

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

#include <sstream>
#include <string>

namespace
{
using namespace uitest::fakecalls;

std::string addressText (const void* pointer)
{
    std::ostringstream out;
    out << pointer;
    return out.str();
}
} // namespace

void beatMap_setGridOriginSecs (BeatMapHandle beatMap, float secs)
{
    std::ostringstream arguments;
    arguments << addressText (beatMap) << ", " << secs;
    fake().record ("beatMap_setGridOriginSecs", arguments.str());
}

void mixClip_setBoundsInSecsFromBoundsInBeats (MixClipHandle clip, bool syncPhase)
{
    fake().record ("mixClip_setBoundsInSecsFromBoundsInBeats", addressText (clip) + (syncPhase ? ", 1" : ", 0"));
}

AudioClipHandle mixClip_audioClip (MixClipHandle clip)
{
    fake().record ("mixClip_audioClip", addressText (clip));
    return static_cast<AudioClipHandle> (fake().pointerResult ("mixClip_audioClip"));
}

void audioClip_signalPhaseSync (AudioClipHandle audioClip)
{
    fake().record ("audioClip_signalPhaseSync", addressText (audioClip));
}

void mixClip_saveLocalPropertiesToClip (MixClipHandle clip)
{
    fake().record ("mixClip_saveLocalPropertiesToClip", addressText (clip));
}
