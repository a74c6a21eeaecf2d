// The engine's C functions that the UI binds, as the fake defines them. The chief header's
// declarations make a definition with another signature fail to compile; KELVO_API exports each
// one by name from the test binary, where the bindings find it.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

using namespace uitest::fakecalls;

// Start-up and callbacks.
int32_t kelvo_audioEngineAPIVersion (void)
{
    fake().record ("kelvo_audioEngineAPIVersion", {});
    return static_cast<int32_t> (fake().intResult ("kelvo_audioEngineAPIVersion"));
}

void kelvo_startAudioEngine (UiObjectHandle owner)
{
    fake().record ("kelvo_startAudioEngine", joined (address (owner)));
}

void kelvo_stopAudioEngine (void)
{
    fake().record ("kelvo_stopAudioEngine", {});
}

intptr_t kelvo_initUiRuntimeApi (void* table)
{
    // Logs whether a table was passed rather than its address, so the expected entry does not vary
    // with where the table lies in memory.
    fake().record ("kelvo_initUiRuntimeApi", joined (table != nullptr ? "table" : "null"));
    return static_cast<intptr_t> (fake().intResult ("kelvo_initUiRuntimeApi"));
}

void kelvo_registerUiSendPort (int64_t port)
{
    fake().record ("kelvo_registerUiSendPort", joined (port));
}

// Hands the executor to the fake, which holds it until another assign or
// kelvo_clearUiClosureExecutor replaces it. Passing null leaves the same state as the clear call
// but logs under this function's name.
void kelvo_assignUiClosureExecutor (void (*executor) (UiObjectHandle))
{
    fake().setClosureExecutor (executor);
    fake().record ("kelvo_assignUiClosureExecutor", joined (executor != nullptr ? "executor" : "null"));
}

void kelvo_clearUiClosureExecutor (void)
{
    fake().setClosureExecutor (nullptr);
    fake().record ("kelvo_clearUiClosureExecutor", {});
}

// The callback object is logged as an integer and is neither read nor run here.
void kelvo_executeUiCallback (void* callbackObject)
{
    fake().record ("kelvo_executeUiCallback", joined (reinterpret_cast<intptr_t> (callbackObject)));
}

// The callback is not kept, only logged as present or null, so kelvo_triggerMockCallbackIn has
// nothing to call.
void kelvo_registerMockUiCallback (void (*callback) (intptr_t))
{
    fake().record ("kelvo_registerMockUiCallback", joined (callback != nullptr ? "callback" : "null"));
}

// Starts no timer; the delay appears in the log and the function returns at once.
void kelvo_triggerMockCallbackIn (int32_t seconds)
{
    fake().record ("kelvo_triggerMockCallbackIn", joined (seconds));
}

// Nothing crashes here: the request is logged with the thread choice spelled out as "true" or
// "false", and the test carries on.
void kelvo_triggerTestCrash (bool onAudioThread)
{
    fake().record ("kelvo_triggerTestCrash", joined (onAudioThread ? "true" : "false"));
}

double getCpuUsage (void)
{
    fake().record ("getCpuUsage", {});
    return fake().realResult ("getCpuUsage");
}

void playTestSound (void)
{
    fake().record ("playTestSound", {});
}

void kelvo_loadDataFromDisk (void)
{
    fake().record ("kelvo_loadDataFromDisk", {});
}

// Texts.
void freeUtf8Pointer (const char* text)
{
    // The entry carries no argument, so the log shows that a text was released and when, but not
    // which one.
    fake().record ("freeUtf8Pointer", {});
    fake().releaseText (text);
}

// The path is one text for all songs; the handle only reaches the log.
const char* songInfo_path (SongHandle song)
{
    fake().record ("songInfo_path", joined (address (song)));
    return fake().freshText ("songInfo_path");
}

const char* userExportedMixesPath (void)
{
    fake().record ("userExportedMixesPath", {});
    return fake().freshText ("userExportedMixesPath");
}

const char* deviceManager_deviceName (int32_t index)
{
    fake().record ("deviceManager_deviceName", joined (index));
    // A name scripted for the index ("deviceManager_deviceName#1") wins over the common one.
    const std::string keyed = "deviceManager_deviceName#" + std::to_string (index);
    // Index 1 looks for "deviceManager_deviceName#1" and falls back to the plain name if no such
    // text is scripted. Both branches are views, so they share a type; the view of the keyed name
    // stays valid because that string lives until the function returns.
    return fake().freshText (fake().hasText (keyed) ? std::string_view (keyed) : std::string_view ("deviceManager_deviceName"));
}

const char* playlist_name (PlaylistHandle playlist)
{
    fake().record ("playlist_name", joined (address (playlist)));
    return fake().borrowedText ("playlist_name");
}

ProjectHandle mixProjectLibrary_createNewProject (const char* name)
{
    // The fake gets the name twice: by itself here, then as part of the log line. The name has no
    // say in which project is returned.
    fake().keepTextArgument ("mixProjectLibrary_createNewProject", name);
    fake().record ("mixProjectLibrary_createNewProject", joined (name));
    return static_cast<ProjectHandle> (fake().pointerResult ("mixProjectLibrary_createNewProject"));
}

// Queries and lists.
int64_t musicLibrary_numberOfSongs (void)
{
    fake().record ("musicLibrary_numberOfSongs", {});
    return fake().intResult ("musicLibrary_numberOfSongs");
}

bool mix_canUndo (MixHandle mix)
{
    fake().record ("mix_canUndo", joined (address (mix)));
    return fake().intResult ("mix_canUndo") != 0;
}

// Logs the handles as one comma-separated list. The count is not logged itself but can be read
// from the number of addresses.
void musicLibrary_removeUserImportedSongs (const SongHandle* songs, int32_t count)
{
    std::string arguments;
    // With a count of zero or less the loop does not run, so the array is not touched and the
    // logged argument list is empty.
    for (int32_t i = 0; i < count; ++i)
        arguments += (i == 0 ? "" : ", ") + joined (address (songs[i]));
    fake().record ("musicLibrary_removeUserImportedSongs", arguments);
}

// The mix generator (looked up by the bridge, called by no view yet).
void mixGenerator_assignProject (ProjectHandle project)
{
    fake().record ("mixGenerator_assignProject", joined (address (project)));
}

// This and the next two getters return null and have no scripted result, so assigning a project,
// playlist or structure to the generator does not show up through them.
MixHandle mixGenerator_latestMix (void)
{
    fake().record ("mixGenerator_latestMix", {});
    return nullptr;
}

PlaylistHandle mixGenerator_playlist (void)
{
    fake().record ("mixGenerator_playlist", {});
    return nullptr;
}

StructureHandle mixGenerator_structure (void)
{
    fake().record ("mixGenerator_structure", {});
    return nullptr;
}

void mixGenerator_changePlaylist (PlaylistHandle playlist)
{
    fake().record ("mixGenerator_changePlaylist", joined (address (playlist)));
}

void mixGenerator_changeStructure (StructureHandle structure)
{
    fake().record ("mixGenerator_changeStructure", joined (address (structure)));
}

// The closure is not held or called. The key is logged on registering and unregistering, which
// lets a test match the two calls by closure and key.
void mixGenerator_registerChangeClosure (UiObjectHandle closure, int64_t key)
{
    fake().record ("mixGenerator_registerChangeClosure", joined (address (closure), key));
}

void mixGenerator_unregisterChangeClosure (UiObjectHandle closure, int64_t key)
{
    fake().record ("mixGenerator_unregisterChangeClosure", joined (address (closure), key));
}

// Records, songs, clips, structure and beat maps. Results may be scripted per handle (its
// address) or per index; records come back as the bytes scripted for them, padding included.
namespace
{
// Fetches the record scripted under this function name for this handle. The type given has to be
// the one the test scripted, since the result is rebuilt from raw bytes. The unnamed namespace
// must close before the next engine function, because a function inside it would have internal
// linkage and could not be found by name.
template <typename Record>
Record recordFor (const char* name, const void* handle)
{
    return fake().recordResult<Record> (name, keyOf (handle));
}

// As the engine does: clears the frames asked for, then writes the floats scripted as the
// function's record (as many as fit).
int32_t fillFrames (const char* name, int32_t frameCount, int width, float* out)
{
    // A null buffer or a count of zero or less skips the write but still returns the scripted
    // result. The count has to be known positive before the cast below, where a negative one would
    // wrap to a huge size.
    if (out != nullptr && frameCount > 0)
    {
        // Width is the number of floats in one frame: 4 frames of width 3 make 12 floats, which is
        // 48 bytes with four-byte floats. Both factors are widened first so that the product is
        // not formed in 32 bits.
        const auto floats = static_cast<std::size_t> (frameCount) * static_cast<std::size_t> (width);
        // No key is passed, so the same floats come back whatever clip, start or frame length was
        // asked for. The size is in bytes, not floats.
        fake().recordResultFor (name, std::nullopt, out, floats * sizeof (float));
    }
    // Scripted on its own: it is not derived from the frame count or from how many floats were
    // written.
    return static_cast<int32_t> (fake().intResult (name));
}
} // namespace

int32_t mixClip_fillAudioThumbnailPeakFrameBeats (MixClipHandle clip, double startBeat, double beatsPerFrame,
                                                  int32_t frameCount, bool applyGain, bool unbounded, float* out)
{
    fake().record ("mixClip_fillAudioThumbnailPeakFrameBeats",
                   joined (address (clip), startBeat, beatsPerFrame, frameCount, applyGain, unbounded));
    // Two floats a frame, so the caller's buffer must hold twice frameCount floats.
    return fillFrames ("mixClip_fillAudioThumbnailPeakFrameBeats", frameCount, 2, out);
}

int32_t mixClip_fillMultibandAudioThumbnailPeakFrameBeats (MixClipHandle clip, double startBeat, double beatsPerFrame,
                                                           int32_t frameCount, bool applyGain, bool unbounded, float* out)
{
    fake().record ("mixClip_fillMultibandAudioThumbnailPeakFrameBeats",
                   joined (address (clip), startBeat, beatsPerFrame, frameCount, applyGain, unbounded));
    // Three floats a frame: 100 frames need room for 300 floats.
    return fillFrames ("mixClip_fillMultibandAudioThumbnailPeakFrameBeats", frameCount, 3, out);
}

int32_t mixClip_fillStemAudioThumbnailPeakFrameBeats (MixClipHandle clip, double startBeat, double beatsPerFrame,
                                                      int32_t frameCount, bool applyGain, bool unbounded, float* out)
{
    fake().record ("mixClip_fillStemAudioThumbnailPeakFrameBeats",
                   joined (address (clip), startBeat, beatsPerFrame, frameCount, applyGain, unbounded));
    // Eight floats a frame, so 100 frames need room for 800 floats; a buffer sized for the
    // multiband call would be overrun.
    return fillFrames ("mixClip_fillStemAudioThumbnailPeakFrameBeats", frameCount, 8, out);
}

int32_t songAudioThumbnail_fillMultibandPeakFrame (SongThumbnailHandle thumbnail, double startSecs, double secsPerFrame,
                                                   int32_t frameCount, float* output)
{
    fake().record ("songAudioThumbnail_fillMultibandPeakFrame", joined (address (thumbnail), startSecs, secsPerFrame, frameCount));
    // Uses the same three-float frames as the multiband clip call, but has its own scripted record
    // and result under its own name.
    return fillFrames ("songAudioThumbnail_fillMultibandPeakFrame", frameCount, 3, output);
}

// The peak is one scripted number and does not depend on the thumbnail or the time span; those can
// be checked in the log.
float songAudioThumbnail_peakAmplitude (SongThumbnailHandle thumbnail, double startSecs, double endSecs)
{
    fake().record ("songAudioThumbnail_peakAmplitude", joined (address (thumbnail), startSecs, endSecs));
    return static_cast<float> (fake().realResult ("songAudioThumbnail_peakAmplitude"));
}

bool songInfo_isStem (SongHandle song)
{
    fake().record ("songInfo_isStem", joined (address (song)));
    return flagFor ("songInfo_isStem", song);
}

uint8_t songInfo_stemType (SongHandle song)
{
    fake().record ("songInfo_stemType", joined (address (song)));
    // The cast keeps the low eight bits, so a scripted 256 would read as 0.
    return static_cast<uint8_t> (fake().intResultFor ("songInfo_stemType", keyOf (song)));
}

bool songMusicalAnatomy_hasAnalysed (SongHandle song)
{
    fake().record ("songMusicalAnatomy_hasAnalysed", joined (address (song)));
    return flagFor ("songMusicalAnatomy_hasAnalysed", song);
}

// Does not look at songMusicalAnatomy_hasAnalysed: the flag and the record are scripted
// separately, and a test that wants them to agree has to set both.
SongMusicalAnatomy songMusicalAnatomy_fromSongHandle (SongHandle song)
{
    fake().record ("songMusicalAnatomy_fromSongHandle", joined (address (song)));
    return recordFor<SongMusicalAnatomy> ("songMusicalAnatomy_fromSongHandle", song);
}

bool mixClip_playAtOriginalSpeedEnabled (MixClipHandle clip)
{
    fake().record ("mixClip_playAtOriginalSpeedEnabled", joined (address (clip)));
    return flagFor ("mixClip_playAtOriginalSpeedEnabled", clip);
}

// Stem playback, playability and stem availability are three separate flags per clip; the fake
// does not work one out from another.
bool mixClip_isStemPlaybackEnabled (MixClipHandle clip)
{
    fake().record ("mixClip_isStemPlaybackEnabled", joined (address (clip)));
    return flagFor ("mixClip_isStemPlaybackEnabled", clip);
}

bool mixClip_isPlayable (MixClipHandle clip)
{
    fake().record ("mixClip_isPlayable", joined (address (clip)));
    return flagFor ("mixClip_isPlayable", clip);
}

bool mixClip_areStemsAvailable (MixClipHandle clip)
{
    fake().record ("mixClip_areStemsAvailable", joined (address (clip)));
    return flagFor ("mixClip_areStemsAvailable", clip);
}

TimeRange mixClip_boundsInBeats (MixClipHandle clip)
{
    fake().record ("mixClip_boundsInBeats", joined (address (clip)));
    return recordFor<TimeRange> ("mixClip_boundsInBeats", clip);
}

// A separate record from mixClip_boundsInBeats, even though both are a TimeRange keyed by the same
// clip. Scripting one leaves the other as it was.
TimeRange mixClip_rangeOnMixInBeats (MixClipHandle clip)
{
    fake().record ("mixClip_rangeOnMixInBeats", joined (address (clip)));
    return recordFor<TimeRange> ("mixClip_rangeOnMixInBeats", clip);
}

SongInfo mixClip_sourceSongInfo (MixClipHandle clip)
{
    fake().record ("mixClip_sourceSongInfo", joined (address (clip)));
    return recordFor<SongInfo> ("mixClip_sourceSongInfo", clip);
}

int64_t mixClip_laneIndex (MixClipHandle clip)
{
    fake().record ("mixClip_laneIndex", joined (address (clip)));
    return fake().intResultFor ("mixClip_laneIndex", keyOf (clip));
}

// The count is the same for all mixes and does not limit mix_clip, so the two have to be scripted
// in step.
int64_t mix_nrOfClips (MixHandle mix)
{
    fake().record ("mix_nrOfClips", joined (address (mix)));
    return fake().intResult ("mix_nrOfClips");
}

MixClipHandle mix_clip (MixHandle mix, int64_t index)
{
    fake().record ("mix_clip", joined (address (mix), index));
    // Keyed by index alone: clip 1 is the same handle in each mix. The index is not checked
    // against mix_nrOfClips.
    return static_cast<MixClipHandle> (fake().pointerResultFor ("mix_clip", static_cast<std::uint64_t> (index)));
}

int64_t mix_numIntervals (MixHandle mix)
{
    fake().record ("mix_numIntervals", joined (address (mix)));
    return fake().intResult ("mix_numIntervals");
}

StructureIntervalHandle mix_interval (MixHandle mix, int64_t index)
{
    fake().record ("mix_interval", joined (address (mix), index));
    return static_cast<StructureIntervalHandle> (fake().pointerResultFor ("mix_interval", static_cast<std::uint64_t> (index)));
}

TimeSpan mix_intervalSpanInBeats (MixHandle mix, StructureIntervalHandle interval)
{
    fake().record ("mix_intervalSpanInBeats", joined (address (mix), address (interval)));
    // The interval alone is the key; the mix is only logged.
    return recordFor<TimeSpan> ("mix_intervalSpanInBeats", interval);
}

double mix_positionOfLastSignificantItemInBeats (MixHandle mix)
{
    fake().record ("mix_positionOfLastSignificantItemInBeats", joined (address (mix)));
    return fake().realResult ("mix_positionOfLastSignificantItemInBeats");
}

bool mix_canRedo (MixHandle mix)
{
    fake().record ("mix_canRedo", joined (address (mix)));
    return fake().intResult ("mix_canRedo") != 0;
}

// One name is shared by all intervals, unlike the intensity below, which is scripted for each
// interval.
const char* structureInterval_name (StructureIntervalHandle interval)
{
    fake().record ("structureInterval_name", joined (address (interval)));
    return fake().borrowedText ("structureInterval_name");
}

int16_t structureInterval_intensity (StructureIntervalHandle interval)
{
    fake().record ("structureInterval_intensity", joined (address (interval)));
    return static_cast<int16_t> (fake().intResultFor ("structureInterval_intensity", keyOf (interval)));
}

// Keyed by the beat map and not by the times, so two different spans on one map read the same
// index range.
BeatIndexRange beatMap_indexRangeOfBeatsWithin (BeatMapHandle beatMap, double startSecs, double endSecs)
{
    fake().record ("beatMap_indexRangeOfBeatsWithin", joined (address (beatMap), startSecs, endSecs));
    return recordFor<BeatIndexRange> ("beatMap_indexRangeOfBeatsWithin", beatMap);
}

int16_t beatMap_countInBarForBeatIndex (BeatMapHandle beatMap, int64_t beatIndex)
{
    fake().record ("beatMap_countInBarForBeatIndex", joined (address (beatMap), beatIndex));
    // Here the beat index is the key and the map is not, so beat 5 has the same count in each map.
    // A negative index wraps when cast: -1 becomes the largest 64-bit key, and a script for it
    // must use that value.
    return static_cast<int16_t> (fake().intResultFor ("beatMap_countInBarForBeatIndex", static_cast<std::uint64_t> (beatIndex)));
}

// No tempo arithmetic takes place: the scripted seconds come back whatever the beat or the map.
double beatMap_beatStartInSecs (BeatMapHandle beatMap, double beat)
{
    fake().record ("beatMap_beatStartInSecs", joined (address (beatMap), beat));
    return fake().realResult ("beatMap_beatStartInSecs");
}

// Keyed by the map's address. For a map got from mixClip_localBeatMap that is the clip's address,
// so the tempo is scripted under the clip.
double beatMap_bpm (BeatMapHandle beatMap)
{
    fake().record ("beatMap_bpm", joined (address (beatMap)));
    return fake().realResultFor ("beatMap_bpm", reinterpret_cast<std::uintptr_t> (beatMap));
}

int32_t beatMap_beatOfFirstDownbeat (BeatMapHandle beatMap)
{
    fake().record ("beatMap_beatOfFirstDownbeat", joined (address (beatMap)));
    return static_cast<int32_t> (fake().intResultFor ("beatMap_beatOfFirstDownbeat", keyOf (beatMap)));
}

// Mix projects.
bool mixProject_isValid (ProjectHandle project)
{
    fake().record ("mixProject_isValid", joined (address (project)));
    return flagFor ("mixProject_isValid", project);
}

const char* mixProject_name (ProjectHandle project)
{
    fake().record ("mixProject_name", joined (address (project)));
    return fake().borrowedText ("mixProject_name");
}

// mixProject_name is not updated and goes on returning its scripted text.
void mixProject_renameTo (ProjectHandle project, const char* name)
{
    fake().keepTextArgument ("mixProject_renameTo", name);
    // A null name is logged as the word null, which looks the same as a project really named
    // "null".
    fake().record ("mixProject_renameTo", joined (address (project), name != nullptr ? name : "null"));
}

const char* mixProject_mixFilePath (ProjectHandle project)
{
    fake().record ("mixProject_mixFilePath", joined (address (project)));
    return fake().borrowedText ("mixProject_mixFilePath");
}

double mixProject_durationSecs (ProjectHandle project)
{
    fake().record ("mixProject_durationSecs", joined (address (project)));
    return fake().realResult ("mixProject_durationSecs");
}

bool mixProject_hasMissingSongs (ProjectHandle project)
{
    fake().record ("mixProject_hasMissingSongs", joined (address (project)));
    return flagFor ("mixProject_hasMissingSongs", project);
}

// Loading does not change what mixProject_loadedMix returns. To play out a load, a test scripts
// both results for the project, and scripts the loaded one again after an unload.
MixHandle mixProject_loadMix (ProjectHandle project)
{
    fake().record ("mixProject_loadMix", joined (address (project)));
    return static_cast<MixHandle> (fake().pointerResultFor ("mixProject_loadMix", keyOf (project)));
}

MixHandle mixProject_loadedMix (ProjectHandle project)
{
    fake().record ("mixProject_loadedMix", joined (address (project)));
    return static_cast<MixHandle> (fake().pointerResultFor ("mixProject_loadedMix", keyOf (project)));
}

// The force flag is logged only; the scripted loaded mix stays in place.
void mixProject_unloadMix (ProjectHandle project, bool force)
{
    fake().record ("mixProject_unloadMix", joined (address (project), force));
}

int64_t mixProject_numSongs (ProjectHandle project)
{
    fake().record ("mixProject_numSongs", joined (address (project)));
    return fake().intResultFor ("mixProject_numSongs", keyOf (project));
}

SongInfo mixProject_song (ProjectHandle project, int64_t index)
{
    fake().record ("mixProject_song", joined (address (project), index));
    // Songs are keyed by index without the project, while mixProject_numSongs is keyed by project.
    // Two projects can therefore differ in song count but share the same song 0.
    return fake().recordResult<SongInfo> ("mixProject_song", static_cast<std::uint64_t> (index));
}

// Edit transactions.
void mix_beginNewTransaction (MixHandle mix, const char* name)
{
    // The raw name is kept first, null included; the log line below puts the word null in its
    // place.
    fake().keepTextArgument ("mix_beginNewTransaction", name);
    fake().record ("mix_beginNewTransaction", joined (address (mix), name != nullptr ? name : "null"));
}

// The fake keeps no nesting count, so this and mix_endNotificationIgnoreState are paired only by
// their order in the log.
void mix_startNotificationIgnoreState (MixHandle mix)
{
    fake().record ("mix_startNotificationIgnoreState", joined (address (mix)));
}

void mix_endNotificationIgnoreState (MixHandle mix)
{
    fake().record ("mix_endNotificationIgnoreState", joined (address (mix)));
}

// The order in which mix_clip hands out clips is set by the script and does not change here.
void mix_sortClips (MixHandle mix)
{
    fake().record ("mix_sortClips", joined (address (mix)));
}

// Neither undo nor redo changes mix_canUndo or mix_canRedo. A test that follows the buttons' state
// through an undo scripts new flags itself.
void mix_undo (MixHandle mix)
{
    fake().record ("mix_undo", joined (address (mix)));
}

void mix_redo (MixHandle mix)
{
    fake().record ("mix_redo", joined (address (mix)));
}

// Lanes, transitions and tempo targets (a mix is its own timeline unless one is scripted).
int64_t mix_numLanes (MixHandle mix)
{
    fake().record ("mix_numLanes", joined (address (mix)));
    return fake().intResult ("mix_numLanes");
}

// Scripted independently of mix_effectBlock, which looks transitions up by index and does not
// check the index against this count.
int64_t mix_nrOfEffectBlocks (MixHandle mix)
{
    fake().record ("mix_nrOfEffectBlocks", joined (address (mix)));
    return fake().intResult ("mix_nrOfEffectBlocks");
}

MixClipTransitionHandle mix_effectBlock (MixHandle mix, int64_t index)
{
    fake().record ("mix_effectBlock", joined (address (mix), index));
    return static_cast<MixClipTransitionHandle> (fake().pointerResultFor ("mix_effectBlock", static_cast<std::uint64_t> (index)));
}

int64_t mixClipTransition_laneIndex (MixClipTransitionHandle transition)
{
    fake().record ("mixClipTransition_laneIndex", joined (address (transition)));
    return fake().intResultFor ("mixClipTransition_laneIndex", keyOf (transition));
}

TimeRange mixClipTransition_rangeOnMix (MixClipTransitionHandle transition)
{
    fake().record ("mixClipTransition_rangeOnMix", joined (address (transition)));
    return recordFor<TimeRange> ("mixClipTransition_rangeOnMix", transition);
}

MixHandle mix_timeline (MixHandle mix)
{
    fake().record ("mix_timeline", joined (address (mix)));
    auto* timeline = fake().pointerResult ("mix_timeline");
    // With no timeline scripted the mix's own handle comes back, so later mixTimeline_ calls log
    // the mix's address.
    return timeline != nullptr ? static_cast<MixHandle> (timeline) : mix;
}

int64_t mixTimeline_nrOfTempoTargets (MixHandle timeline)
{
    fake().record ("mixTimeline_nrOfTempoTargets", joined (address (timeline)));
    return fake().intResult ("mixTimeline_nrOfTempoTargets");
}

TempoTargetHandle mixTimeline_tempoTarget (MixHandle timeline, int64_t index)
{
    fake().record ("mixTimeline_tempoTarget", joined (address (timeline), index));
    // The index is the key and the timeline is not, so tempo target 0 is the same on whichever
    // timeline is asked.
    return static_cast<TempoTargetHandle> (fake().pointerResultFor ("mixTimeline_tempoTarget", static_cast<std::uint64_t> (index)));
}

// Keyed by the target itself, so its position does not depend on the index it was fetched with.
// mixTimeline_moveTempoTarget does not alter it.
double mixTempoTarget_positionInBeats (TempoTargetHandle target)
{
    fake().record ("mixTempoTarget_positionInBeats", joined (address (target)));
    return fake().realResultFor ("mixTempoTarget_positionInBeats", keyOf (target));
}

bool mixTempoTarget_isRamp (TempoTargetHandle target)
{
    fake().record ("mixTempoTarget_isRamp", joined (address (target)));
    return flagFor ("mixTempoTarget_isRamp", target);
}

// Lane states, removals, state XML and the effects of clip transitions. Lane states are keyed by
// lane; effects and automations by their holder's address and the slot or index (holder × 16 + i).
bool mix_laneCollapsedState (MixHandle mix, int64_t lane)
{
    fake().record ("mix_laneCollapsedState", joined (address (mix), lane));
    // The lane number is the whole key: lane 2 reads alike in all mixes. The function name keeps
    // the collapsed, mute and solo states of one lane apart.
    return fake().intResultFor ("mix_laneCollapsedState", static_cast<std::uint64_t> (lane)) != 0;
}

bool mix_laneMuteState (MixHandle mix, int64_t lane)
{
    fake().record ("mix_laneMuteState", joined (address (mix), lane));
    return fake().intResultFor ("mix_laneMuteState", static_cast<std::uint64_t> (lane)) != 0;
}

bool mix_laneSoloState (MixHandle mix, int64_t lane)
{
    fake().record ("mix_laneSoloState", joined (address (mix), lane));
    return fake().intResultFor ("mix_laneSoloState", static_cast<std::uint64_t> (lane)) != 0;
}

// Does not write back: mix_laneMuteState keeps its scripted value, unlike the bypass of an effect,
// which reads as it was last set.
void mix_setLaneMuteState (MixHandle mix, int64_t lane, bool muted)
{
    fake().record ("mix_setLaneMuteState", joined (address (mix), lane, muted));
}

// The exclusive flag is only logged, so the solo states of the other lanes are not cleared.
void mix_setLaneSoloState (MixHandle mix, int64_t lane, bool solo, bool exclusive)
{
    fake().record ("mix_setLaneSoloState", joined (address (mix), lane, solo, exclusive));
}

// The clip stays reachable: mix_nrOfClips, mix_clip and mix_containsClip all read on as scripted.
// The same holds for the removals of blocks, intervals and tempo targets below and their own
// lookups.
void mix_removeClip (MixHandle mix, MixClipHandle clip, bool closeGap, bool notify)
{
    fake().record ("mix_removeClip", joined (address (mix), address (clip), closeGap, notify));
}

void mix_removeEffectBlock (MixHandle mix, MixClipTransitionHandle block)
{
    fake().record ("mix_removeEffectBlock", joined (address (mix), address (block)));
}

void mix_removeInterval (MixHandle mix, StructureIntervalHandle interval, bool unused)
{
    fake().record ("mix_removeInterval", joined (address (mix), address (interval), unused));
}

void mixTimeline_removeTempoTarget (MixHandle timeline, TempoTargetHandle target)
{
    fake().record ("mixTimeline_removeTempoTarget", joined (address (timeline), address (target)));
}

const char* mixClip_stateXml (MixClipHandle clip)
{
    fake().record ("mixClip_stateXml", joined (address (clip)));
    return fake().freshText ("mixClip_stateXml");
}

const char* mixClipTransition_stateXml (MixClipTransitionHandle transition)
{
    fake().record ("mixClipTransition_stateXml", joined (address (transition)));
    // A state of its own for one transition when scripted as "mixClipTransition_stateXml@<address>".
    const std::string keyed = "mixClipTransition_stateXml@" + joined (address (transition));
    // The address in the keyed name has the form it has in the log, because joined writes both.
    // Both branches are views, and the keyed string outlives the call that reads it.
    return fake().freshText (fake().hasText (keyed) ? std::string_view (keyed) : std::string_view ("mixClipTransition_stateXml"));
}

const char* mixTempoTarget_stateXml (TempoTargetHandle target)
{
    fake().record ("mixTempoTarget_stateXml", joined (address (target)));
    return fake().freshText ("mixTempoTarget_stateXml");
}

const char* structureInterval_stateXml (StructureIntervalHandle interval)
{
    fake().record ("structureInterval_stateXml", joined (address (interval)));
    return fake().freshText ("structureInterval_stateXml");
}

namespace
{
// Builds the same key as transitionEffect_parameter: a transition at 0x2000 with slot 3 gives
// 0x20003. Effects without a slot use index 0, which makes their key equal to that of slot 0, but
// the function name is looked up as well and keeps them apart.
TransitionEffectHandle effectFor (const char* name, const void* holder, std::uint64_t index = 0)
{
    return static_cast<TransitionEffectHandle> (fake().pointerResultFor (name, keyOf (holder) * 16 + index));
}
} // namespace

TransitionEffectHandle mixClipTransition_volumeEffect (MixClipTransitionHandle transition)
{
    fake().record ("mixClipTransition_volumeEffect", joined (address (transition)));
    return effectFor ("mixClipTransition_volumeEffect", transition);
}

TransitionEffectHandle mixClipTransition_eqEffect (MixClipTransitionHandle transition)
{
    fake().record ("mixClipTransition_eqEffect", joined (address (transition)));
    return effectFor ("mixClipTransition_eqEffect", transition);
}

TransitionEffectHandle mixClipTransition_colorFilterEffect (MixClipTransitionHandle transition)
{
    fake().record ("mixClipTransition_colorFilterEffect", joined (address (transition)));
    return effectFor ("mixClipTransition_colorFilterEffect", transition);
}

TransitionEffectHandle mixClipTransition_stemEffect (MixClipTransitionHandle transition)
{
    fake().record ("mixClipTransition_stemEffect", joined (address (transition)));
    return effectFor ("mixClipTransition_stemEffect", transition);
}

TransitionEffectHandle mixClipTransition_slotEffect (MixClipTransitionHandle transition, int64_t slotIndex)
{
    fake().record ("mixClipTransition_slotEffect", joined (address (transition), slotIndex));
    // Slots 0 to 15 have keys of their own; from 16 on a key would run into that of a higher
    // address. The slot is not range-checked.
    return effectFor ("mixClipTransition_slotEffect", transition, static_cast<std::uint64_t> (slotIndex));
}

// The scripted effect remains, so mixClipTransition_slotEffect still returns it for this slot
// unless the test scripts something else.
void mixClipTransition_removeSlotEffect (MixClipTransitionHandle transition, int64_t slotIndex)
{
    fake().record ("mixClipTransition_removeSlotEffect", joined (address (transition), slotIndex));
}

void mixClipTransition_removeStemEffect (MixClipTransitionHandle transition)
{
    fake().record ("mixClipTransition_removeStemEffect", joined (address (transition)));
}

const char* transitionEffect_uniqueId (TransitionEffectHandle effect)
{
    fake().record ("transitionEffect_uniqueId", joined (address (effect)));
    // The identifier is looked up by address in decimal digits: an effect at address 4096 uses
    // "transitionEffect_uniqueId@4096". There is no shared text to fall back on here, so each
    // effect needs its own.
    return fake().borrowedText ("transitionEffect_uniqueId@" + std::to_string (keyOf (effect)));
}

// Counts automations separately from the handles that transitionEffect_automation returns, so both
// need scripting for a loop over them to work.
int64_t transitionEffect_numAutomations (TransitionEffectHandle effect)
{
    fake().record ("transitionEffect_numAutomations", joined (address (effect)));
    return fake().intResultFor ("transitionEffect_numAutomations", keyOf (effect));
}

EffectParameterAutomationHandle transitionEffect_automation (TransitionEffectHandle effect, int64_t index)
{
    fake().record ("transitionEffect_automation", joined (address (effect), index));
    // Effect address times 16 plus index, as for parameters; the different function name keeps
    // automation 0 and parameter 0 of one effect apart.
    return static_cast<EffectParameterAutomationHandle> (
        fake().pointerResultFor ("transitionEffect_automation", keyOf (effect) * 16 + static_cast<std::uint64_t> (index)));
}

EffectParameterHandle effectParameterAutomation_target (EffectParameterAutomationHandle automation)
{
    fake().record ("effectParameterAutomation_target", joined (address (automation)));
    return static_cast<EffectParameterHandle> (fake().pointerResultFor ("effectParameterAutomation_target", keyOf (automation)));
}

EffectParameterSpecHandle effectParameter_spec (EffectParameterHandle parameter)
{
    fake().record ("effectParameter_spec", joined (address (parameter)));
    // The parameter's own address doubles as its spec handle. A range, default or identifier for
    // the spec is therefore scripted under the parameter's address, and a null parameter gives a
    // null spec. The result serves as a key and must not be read through as a spec object.
    return reinterpret_cast<EffectParameterSpecHandle> (parameter);
}

const char* effectParameterSpec_uniqueId (EffectParameterSpecHandle spec)
{
    fake().record ("effectParameterSpec_uniqueId", joined (address (spec)));
    // A spec's own identifier ("effectParameterSpec_uniqueId@<address>") wins over the shared one.
    const auto own = "effectParameterSpec_uniqueId@" + std::to_string (keyOf (spec));
    // Chooses between the two names before the lookup. The address is in decimal digits, as in
    // transitionEffect_uniqueId.
    return fake().borrowedText (fake().hasText (own) ? own : std::string ("effectParameterSpec_uniqueId"));
}

// Leaves effectParameterAutomation_isAssigned and the automation's scripted target as they were.
void effectParameterAutomation_unassign (EffectParameterAutomationHandle automation)
{
    fake().record ("effectParameterAutomation_unassign", joined (address (automation)));
}

// Moving and trimming clips, transitions, intervals and tempo targets.
void mixClip_changePlayStart (MixClipHandle clip, double beat, bool consolidate)
{
    fake().record ("mixClip_changePlayStart", joined (address (clip), beat, consolidate));
}

void mixClip_changePlayEnd (MixClipHandle clip, double beat, bool consolidate)
{
    fake().record ("mixClip_changePlayEnd", joined (address (clip), beat, consolidate));
}

// The clip's scripted lane and ranges do not follow the move, so a view that reads them again
// still sees the old place. The trims above behave in the same way.
void mixClip_moveTo (MixClipHandle clip, int64_t lane, double beat, bool consolidate)
{
    fake().record ("mixClip_moveTo", joined (address (clip), lane, beat, consolidate));
}

void mixClipTransition_setRangeOnMix (MixClipTransitionHandle transition, TimeRange range)
{
    // The range is logged as two plain numbers, start before end: a range of 8 to 24 adds 8 and 24
    // after the address. Start and end are not compared.
    fake().record ("mixClipTransition_setRangeOnMix", joined (address (transition), range.start, range.end));
}

void mixClipTransition_trimAutomationsTo (MixClipTransitionHandle transition, TimeRange range)
{
    fake().record ("mixClipTransition_trimAutomationsTo", joined (address (transition), range.start, range.end));
}

// Takes the new start alone. No end is worked out or logged, and mixClipTransition_rangeOnMix
// stays as scripted.
void mixClipTransition_moveRangeOnMix (MixClipTransitionHandle transition, double newStartBeats)
{
    fake().record ("mixClipTransition_moveRangeOnMix", joined (address (transition), newStartBeats));
}

void mixClipTransition_setLaneIndex (MixClipTransitionHandle transition, int64_t laneIndex)
{
    fake().record ("mixClipTransition_setLaneIndex", joined (address (transition), laneIndex));
}

// This and the two interval edits below log the mix, the interval and one position, and leave
// mix_intervalSpanInBeats unchanged.
void mix_changeIntervalSpanStart (MixHandle mix, StructureIntervalHandle interval, double start)
{
    fake().record ("mix_changeIntervalSpanStart", joined (address (mix), address (interval), start));
}

void mix_changeIntervalSpanEnd (MixHandle mix, StructureIntervalHandle interval, double end)
{
    fake().record ("mix_changeIntervalSpanEnd", joined (address (mix), address (interval), end));
}

void mix_moveIntervalSpan (MixHandle mix, StructureIntervalHandle interval, double start)
{
    fake().record ("mix_moveIntervalSpan", joined (address (mix), address (interval), start));
}

void mixTimeline_moveTempoTarget (MixHandle timeline, TempoTargetHandle target, double position, bool notify)
{
    fake().record ("mixTimeline_moveTempoTarget", joined (address (timeline), address (target), position, notify));
}

// Presence, splitting and the tempo of a join.
bool mix_containsClip (MixHandle mix, MixClipHandle clip)
{
    fake().record ("mix_containsClip", joined (address (mix), address (clip)));
    // Presence is a flag on the clip: the mix is not part of the key, and the clips scripted for
    // mix_clip are not searched.
    return flagFor ("mix_containsClip", clip);
}

bool effectParameterAutomation_isAssigned (EffectParameterAutomationHandle automation)
{
    fake().record ("effectParameterAutomation_isAssigned", joined (address (automation)));
    return flagFor ("effectParameterAutomation_isAssigned", automation);
}

MixClipHandle mix_splitClipRange (MixHandle mix, MixClipHandle clip, double startOffset, double endOffset)
{
    fake().record ("mix_splitClipRange", joined (address (mix), address (clip), startOffset, endOffset));
    // The new clip is keyed by the clip being split, not by the offsets, so splitting one clip at
    // two places looks up the same scripted handle.
    return static_cast<MixClipHandle> (fake().pointerResultFor ("mix_splitClipRange", keyOf (clip)));
}

int32_t mix_defaultTransitionLength (MixHandle mix)
{
    fake().record ("mix_defaultTransitionLength", joined (address (mix)));
    return static_cast<int32_t> (fake().intResult ("mix_defaultTransitionLength"));
}

BeatMapHandle mixClip_localBeatMap (MixClipHandle clip)
{
    fake().record ("mixClip_localBeatMap", joined (address (clip)));
    // The clip's address stands for its beat map, so map results that are keyed by handle are
    // scripted under the clip. It must not be read through as a beat map.
    return reinterpret_cast<BeatMapHandle> (clip);
}

TempoTargetHandle mixTimeline_addNewTempoTarget (MixHandle timeline, double position, double bpm, bool ramp)
{
    fake().record ("mixTimeline_addNewTempoTarget", joined (address (timeline), position, bpm, ramp));
    // Returns null whatever the arguments and has no scripted result. The new target is not added
    // to the count or to the targets that mixTimeline_tempoTarget returns.
    return nullptr;
}
