// The clip flags and song states the canvas's clip views read, as the fake defines them: each
// logs its call and returns what is scripted for the handle (an integer not 0 for true, a range
// as its record).

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

namespace
{
using namespace uitest::fakecalls;
} // namespace

bool mixClip_isSilenced (MixClipHandle clip)
{
    fake().record ("mixClip_isSilenced", joined (address (clip)));
    return flagFor ("mixClip_isSilenced", clip);
}

bool mixClip_deactivated (MixClipHandle clip)
{
    fake().record ("mixClip_deactivated", joined (address (clip)));
    return flagFor ("mixClip_deactivated", clip);
}

bool mixClip_stemModeEnabled (MixClipHandle clip)
{
    fake().record ("mixClip_stemModeEnabled", joined (address (clip)));
    return flagFor ("mixClip_stemModeEnabled", clip);
}

bool mixClip_hasMissingStems (MixClipHandle clip)
{
    fake().record ("mixClip_hasMissingStems", joined (address (clip)));
    return flagFor ("mixClip_hasMissingStems", clip);
}

bool songInfo_isAnalysingStems (SongHandle song)
{
    fake().record ("songInfo_isAnalysingStems", joined (address (song)));
    return flagFor ("songInfo_isAnalysingStems", song);
}

TimeRange mixClip_boundsInSecs (MixClipHandle clip)
{
    fake().record ("mixClip_boundsInSecs", joined (address (clip)));
    return fake().recordResult<TimeRange> ("mixClip_boundsInSecs", keyOf (clip));
}
