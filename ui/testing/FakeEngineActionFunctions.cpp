// The engine's C functions that the editor's actions call and no other fake file defines: each
// logs its call (see FakeEngine).

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngineCalls.h"

using namespace uitest::fakecalls;

void mix_splitClip (MixHandle mix, MixClipHandle clip, double offset)
{
    fake().record ("mix_splitClip", joined (address (mix), address (clip), offset));
}

// As the engine does: the record of the two ends as given.
TimeRange timeRange_create (double start, double end)
{
    fake().record ("timeRange_create", joined (start, end));
    return TimeRange { start, end };
}

void mixClip_enableStemMode (MixClipHandle clip, bool enabled)
{
    fake().record ("mixClip_enableStemMode", joined (address (clip), enabled));
}

void mix_replaceSongInClip (MixHandle mix, MixClipHandle clip, SongInfo song)
{
    fake().record ("mix_replaceSongInClip", joined (address (mix), address (clip), address (song.song)));
}
