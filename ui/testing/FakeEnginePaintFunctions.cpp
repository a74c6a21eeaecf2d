// The fake's C functions read by the painters' sources and the trim control: clip gain, a song's
// beat map and its phrases. Results may be scripted per handle (its address) or per index.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

#include <cstdint>

using namespace uitest::fakecalls;

namespace
{
std::uint64_t handleKey (const void* handle)
{
    return static_cast<std::uint64_t> (reinterpret_cast<std::uintptr_t> (handle));
}
} // namespace

float mixClip_gaindB (MixClipHandle clip)
{
    fake().record ("mixClip_gaindB", joined (address (clip)));
    return static_cast<float> (fake().realResultFor ("mixClip_gaindB", handleKey (clip)));
}

void mixClip_changeGaindB (MixClipHandle clip, float gaindB)
{
    fake().record ("mixClip_changeGaindB", joined (address (clip), gaindB));
}

BeatMapHandle songMusicalAnatomy_beatMap (SongHandle song)
{
    fake().record ("songMusicalAnatomy_beatMap", joined (address (song)));
    return static_cast<BeatMapHandle> (fake().pointerResultFor ("songMusicalAnatomy_beatMap", handleKey (song)));
}

PhraseInfo songMusicalAnatomy_phrase (SongHandle song, int16_t index)
{
    fake().record ("songMusicalAnatomy_phrase", joined (address (song), index));
    return fake().recordResult<PhraseInfo> ("songMusicalAnatomy_phrase", static_cast<std::uint64_t> (index));
}
