// The waveform thumbnail, artwork and clip playhead functions as the fake defines them. A
// thumbnail reads as fully loaded when its handle's flag is set (FakeThumbnail sets it over
// frames); artwork comes back as the record scripted for the song and each load and unload is
// logged with the song, so a test can pair them.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

#include <cstdint>

using namespace uitest::fakecalls;

SongAudioThumbnail songAudioThumbnail_startLoading (SongHandle song)
{
    fake().record ("songAudioThumbnail_startLoading", joined (address (song)));
    return fake().recordResult<SongAudioThumbnail> ("songAudioThumbnail_startLoading", keyOf (song));
}

bool songAudioThumbnail_isFullyLoaded (SongThumbnailHandle thumbnail)
{
    fake().record ("songAudioThumbnail_isFullyLoaded", joined (address (thumbnail)));
    return flagFor ("songAudioThumbnail_isFullyLoaded", thumbnail);
}

void mixClip_startLoadingAudioThumbnail (MixClipHandle clip)
{
    fake().record ("mixClip_startLoadingAudioThumbnail", joined (address (clip)));
}

bool mixClip_isAudioThumbnailFullyLoaded (MixClipHandle clip)
{
    fake().record ("mixClip_isAudioThumbnailFullyLoaded", joined (address (clip)));
    return flagFor ("mixClip_isAudioThumbnailFullyLoaded", clip);
}

int32_t mixClip_uniqueId (MixClipHandle clip)
{
    fake().record ("mixClip_uniqueId", joined (address (clip)));
    return static_cast<int32_t> (fake().intResultFor ("mixClip_uniqueId", keyOf (clip)));
}

float audioClip_playheadPositionInSecs (AudioClipHandle audioClip)
{
    fake().record ("audioClip_playheadPositionInSecs", joined (address (audioClip)));
    return static_cast<float> (fake().realResult ("audioClip_playheadPositionInSecs"));
}

ArtworkData songInfo_loadArtwork (SongHandle song)
{
    fake().record ("songInfo_loadArtwork", joined (address (song)));
    return fake().recordResult<ArtworkData> ("songInfo_loadArtwork", keyOf (song));
}

void songInfo_unloadArtwork (SongHandle song)
{
    fake().record ("songInfo_unloadArtwork", joined (address (song)));
}
