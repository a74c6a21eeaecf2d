// The engine's C functions that the song placement commands and the pending import bind, as the
// fake defines them: each logs its call and returns what was scripted (see FakeEngine). Per
// handle results are keyed by the handle's address.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

#include <cstdint>

namespace
{
using namespace uitest::fakecalls;

// A pointer converts to an integer only through reinterpret_cast, so it goes by way of uintptr_t
// and is then widened to the key type.
std::uint64_t placementKey (const void* handle)
{
    return static_cast<std::uint64_t> (reinterpret_cast<std::uintptr_t> (handle));
}
} // namespace

bool songInfo_analysisFailed (SongHandle song)
{
    fake().record ("songInfo_analysisFailed", joined (address (song)));
    // Any nonzero number scripted for the song's address means that analysis failed.
    return fake().intResultFor ("songInfo_analysisFailed", placementKey (song)) != 0;
}

const char* mix_defaultTransitionPresetId (MixHandle mix)
{
    fake().record ("mix_defaultTransitionPresetId", joined (address (mix)));
    return fake().freshText ("mix_defaultTransitionPresetId");
}

double mixTimeline_tempoAtBeat (MixHandle timeline, double beat)
{
    fake().record ("mixTimeline_tempoAtBeat", joined (address (timeline), beat));
    // Neither the timeline nor the beat is part of the lookup, so the fake has one constant tempo
    // at every beat.
    return fake().realResult ("mixTimeline_tempoAtBeat");
}

TimeSpan timeSpan_create (double start, double length)
{
    fake().record ("timeSpan_create", joined (start, length));
    // Computed from the arguments, not scripted: start 4 and length 8 give { 4, 8 }. Values pass
    // through unchecked, including a negative length.
    return TimeSpan { start, length };
}

/** The clip made is the one scripted for the song's handle. */
MixClipHandle mix_cueSong (MixHandle mix, SongInfo song, TimeSpan span, int64_t lane)
{
    fake().record ("mix_cueSong", joined (address (mix), address (song.song), span.start, span.length, lane));
    // Mix, span and lane do not affect the lookup, so cueing the same song twice returns the same
    // clip handle.
    return static_cast<MixClipHandle> (fake().pointerResultFor ("mix_cueSong", placementKey (song.song)));
}

int64_t beatMap_nrOfBeats (BeatMapHandle beatMap)
{
    fake().record ("beatMap_nrOfBeats", joined (address (beatMap)));
    return fake().intResultFor ("beatMap_nrOfBeats", placementKey (beatMap));
}

void mixClip_moveBoundsToStartAt (MixClipHandle clip, double seconds)
{
    // Only logs the move; the clip's bounds are not changed here.
    fake().record ("mixClip_moveBoundsToStartAt", joined (address (clip), seconds));
}

const char* mixClipTransitionPreset_stateXml (ClipTransitionPresetHandle preset)
{
    fake().record ("mixClipTransitionPreset_stateXml", joined (address (preset)));
    // One text serves all presets; the log shows which preset was asked.
    return fake().freshText ("mixClipTransitionPreset_stateXml");
}

void mixClipTransition_scale (MixClipTransitionHandle transition, double newLengthBeats)
{
    // Takes the new length itself in beats, not a factor, and logs it as given.
    fake().record ("mixClipTransition_scale", joined (address (transition), newLengthBeats));
}

void mixClipTransition_setPresetHint (MixClipTransitionHandle transition, ClipTransitionPresetHandle preset)
{
    fake().record ("mixClipTransition_setPresetHint", joined (address (transition), address (preset)));
}

void mixClipTransition_unmarkDirty (MixClipTransitionHandle transition)
{
    fake().record ("mixClipTransition_unmarkDirty", joined (address (transition)));
}
