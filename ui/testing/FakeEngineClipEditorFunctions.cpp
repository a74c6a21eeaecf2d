// The clip editor's and clip panel's engine calls, as the fake defines them: each logs its call
// and returns what is scripted for the handle (flags and reals by the handle's address).

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

namespace
{
using namespace uitest::fakecalls;
} // namespace

double beatMap_beatAt (BeatMapHandle beatMap, double secs)
{
    fake().record ("beatMap_beatAt", joined (address (beatMap), secs));
    // Unscripted: 120 BPM from second 0, so tests can read positions without scripting a grid.
    const double scripted = fake().realResultFor ("beatMap_beatAt", keyOf (beatMap));
    // 120 beats in 60 seconds are 2 per second, so 3.5 seconds read as beat 7. A scripted value is
    // returned whatever `secs` is, but a scripted 0 counts as unscripted and gives the computed
    // beat.
    return scripted != 0.0 ? scripted : secs * 2.0;
}

// Flags are logged as 1 or 0, so a test looks for ", 1)" at the end of the call.
void mixClip_setPlayAtOriginalSpeed (MixClipHandle clip, bool enabled)
{
    fake().record ("mixClip_setPlayAtOriginalSpeed", joined (address (clip), enabled));
}

// Only the log shows this call: no scripted property of the clip changes.
void mixClip_copySourcePropertiesToLocal (MixClipHandle clip)
{
    fake().record ("mixClip_copySourcePropertiesToLocal", joined (address (clip)));
}

void mixClip_copyLocalPropertiesToSource (MixClipHandle clip)
{
    fake().record ("mixClip_copyLocalPropertiesToSource", joined (address (clip)));
}

bool mixClip_masterTempoEnabled (MixClipHandle clip)
{
    fake().record ("mixClip_masterTempoEnabled", joined (address (clip)));
    return flagFor ("mixClip_masterTempoEnabled", clip);
}

// Does not feed `mixClip_masterTempoEnabled`, which goes on returning its scripted flag. A test
// that needs the new state read back scripts it, for instance from an `onCall` action.
void mixClip_enableMasterTempo (MixClipHandle clip, bool enabled)
{
    fake().record ("mixClip_enableMasterTempo", joined (address (clip), enabled));
}

// The number is logged in the stream's default format: 2.0f appears as "2" and 0.5f as "0.5".
void mixClip_setPitchOffset (MixClipHandle clip, float semitones)
{
    fake().record ("mixClip_setPitchOffset", joined (address (clip), semitones));
}

MixHandle mixClip_parentMix (MixClipHandle clip)
{
    fake().record ("mixClip_parentMix", joined (address (clip)));
    // Null unless a mix is scripted for this clip or for every clip.
    return static_cast<MixHandle> (fake().pointerResultFor ("mixClip_parentMix", keyOf (clip)));
}

bool mixClip_autoGainEnabled (MixClipHandle clip)
{
    fake().record ("mixClip_autoGainEnabled", joined (address (clip)));
    return flagFor ("mixClip_autoGainEnabled", clip);
}

void mixClip_setAutoGainEnabled (MixClipHandle clip, bool enabled)
{
    fake().record ("mixClip_setAutoGainEnabled", joined (address (clip), enabled));
}

float mixClip_totalGain (MixClipHandle clip)
{
    fake().record ("mixClip_totalGain", joined (address (clip)));
    // Reals are scripted as doubles and narrowed here, so a value such as 0.1 should be compared
    // as a float.
    return static_cast<float> (fake().realResultFor ("mixClip_totalGain", keyOf (clip)));
}

// The range is neither logged nor used in the lookup, so a clip gives the same peak for each range
// until it is scripted anew.
float mixClip_audioThumbnailPeakAmplitudeBeats (MixClipHandle clip, TimeRange, bool applyGain, bool unbounded)
{
    fake().record ("mixClip_audioThumbnailPeakAmplitudeBeats", joined (address (clip), applyGain, unbounded));
    return static_cast<float> (fake().realResultFor ("mixClip_audioThumbnailPeakAmplitudeBeats", keyOf (clip)));
}

StemPeakAmplitudes mixClip_stemAudioThumbnailPeakAmplitudeBeats (MixClipHandle clip, TimeRange, bool applyGain, bool unbounded)
{
    fake().record ("mixClip_stemAudioThumbnailPeakAmplitudeBeats", joined (address (clip), applyGain, unbounded));
    // The whole record is scripted with `setRecord` under the clip's address; unscripted, its
    // bytes are all zero.
    return fake().recordResult<StemPeakAmplitudes> ("mixClip_stemAudioThumbnailPeakAmplitudeBeats", keyOf (clip));
}

// Starts nothing: progress and the analysing flag stay as scripted, so a test moves them on
// itself.
void songInfo_analyseStems (SongHandle song)
{
    fake().record ("songInfo_analyseStems", joined (address (song)));
}

float songInfo_stemsAnalysisProgress (SongHandle song)
{
    fake().record ("songInfo_stemsAnalysisProgress", joined (address (song)));
    return static_cast<float> (fake().realResultFor ("songInfo_stemsAnalysisProgress", keyOf (song)));
}

void songInfo_clearStemsAvailable (SongHandle song)
{
    fake().record ("songInfo_clearStemsAvailable", joined (address (song)));
}

bool songInfo_relocateStemsFolder (SongHandle song, const char* folderPath)
{
    // Kept before the call is recorded, so an `onCall` action can already read the path with
    // `lastTextArgument`. A null path is logged as empty text.
    fake().keepTextArgument ("songInfo_relocateStemsFolder", folderPath);
    fake().record ("songInfo_relocateStemsFolder", joined (address (song), folderPath != nullptr ? folderPath : ""));
    // False unless a nonzero integer is scripted, so a test of a successful relocation has to
    // script one.
    return flagFor ("songInfo_relocateStemsFolder", song);
}
