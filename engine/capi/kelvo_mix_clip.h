#pragma once

/* One clip of a mix (a song placed on the mix's beat timeline) and its audio clip (the seconds
   of the song's file that play).

   Threads: every function runs on the registered UI thread between engine start and stop,
   except mixClip_free (any thread; see kelvo_handles.h) and
   audioClip_playheadPositionInSecs (any thread). Handles are never NULL except where said. */

#include "engine/capi/kelvo_export.h"
#include "engine/capi/kelvo_handles.h"
#include "engine/capi/kelvo_song_info.h"
#include "engine/capi/kelvo_value_records.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Peaks of the clip's four stems in stem order: bass, drums, vocals, other. */
typedef struct StemPeakAmplitudes
{
    float peaks[4];
} StemPeakAmplitudes;

/* Queries. Ranges in beats are on the mix or on the clip's local grid; bounds in seconds are
   seconds of the source file. */
KELVO_API MixClipHandle mixClip_buildNull (void);
KELVO_API AudioClipHandle mixClip_audioClip (MixClipHandle clip);
KELVO_API MixHandle mixClip_parentMix (MixClipHandle clip);
KELVO_API int32_t mixClip_uniqueId (MixClipHandle clip);
KELVO_API int64_t mixClip_laneIndex (MixClipHandle clip);
KELVO_API int64_t mixClip_groupId (MixClipHandle clip);
KELVO_API float mixClip_gaindB (MixClipHandle clip);
KELVO_API float mixClip_pitchOffset (MixClipHandle clip);
KELVO_API bool mixClip_deactivated (MixClipHandle clip);
KELVO_API bool mixClip_masterTempoEnabled (MixClipHandle clip);
KELVO_API bool mixClip_playAtOriginalSpeedEnabled (MixClipHandle clip);
KELVO_API bool mixClip_stemModeEnabled (MixClipHandle clip);
/* Whether automatic gain matching applies (the clip's own setting, else judged by its song). */
KELVO_API bool mixClip_autoGainEnabled (MixClipHandle clip);
/* (total gain dB + 60) / 60, not clamped. */
KELVO_API float mixClip_totalGain (MixClipHandle clip);
KELVO_API TimeRange mixClip_rangeOnMixInBeats (MixClipHandle clip);
KELVO_API TimeRange mixClip_boundsInBeats (MixClipHandle clip);
KELVO_API TimeRange mixClip_boundsInSecs (MixClipHandle clip);
/* The range's length in seconds at the local grid's tempo; 0 without a usable tempo. */
KELVO_API double mixClip_lengthOnMixInSecsAtSourceTempo (MixClipHandle clip);
/* A view of the clip's local grid (read with the beatMap_ functions; edits reach the player
   at once), or NULL while the clip has none. Valid as long as the clip. */
KELVO_API BeatMapHandle mixClip_localBeatMap (MixClipHandle clip);
/* The clip has its song's file open, that file is a local file that exists, and the clip has
   a grid to play it on. A song that is not a library song with an analysis has no file to
   open; one whose file was missing opens it when the library finds the file again. */
KELVO_API bool mixClip_isPlayable (MixClipHandle clip);
/* The song is on disk with its four stems, each on disk. */
KELVO_API bool mixClip_areStemsAvailable (MixClipHandle clip);
/* Stem mode is on and the stems are available. */
KELVO_API bool mixClip_isStemPlaybackEnabled (MixClipHandle clip);
/* The song has a stems folder whose stems are not all there, and no separation is running. */
KELVO_API bool mixClip_hasMissingStems (MixClipHandle clip);
/* Every stem thumbnail (with stem playback) or the file's thumbnail is fully loaded. */
KELVO_API bool mixClip_isAudioThumbnailFullyLoaded (MixClipHandle clip);
/* The song's key (the one songInfo_key shows) transposed by the rounded pitch offset, in
   wheel form ("8A"); an empty text without a song or key. An owned text copy: release it with
   freeUtf8Pointer. */
KELVO_API const char* mixClip_key (MixClipHandle clip);
KELVO_API SongInfo mixClip_sourceSongInfo (MixClipHandle clip);
KELVO_API bool mixClip_sourceSongIsAccessible (MixClipHandle clip);
/* Silenced by its lane's mute or solo, or its own deactivation; a lane outside the mix's four
   lanes is always silenced, as the player never renders it. */
KELVO_API bool mixClip_isSilenced (MixClipHandle clip);
/* Clips keep no meter: 0, false, nothing. */
KELVO_API float mixClip_lastLeveldB (MixClipHandle clip);
KELVO_API bool mixClip_wasClipping (MixClipHandle clip);
KELVO_API void mixClip_clearClipping (MixClipHandle clip);
/* The clip's state as XML text (an owned text copy); empty for a clip on an invalid tree. */
KELVO_API const char* mixClip_stateXml (MixClipHandle clip);

/* Edits. The undoable ones join the mix's open transaction; a setter given the value the
   property holds writes nothing. */
KELVO_API void mixClip_changeGaindB (MixClipHandle clip, float gaindB);
KELVO_API void mixClip_changeDeactivated (MixClipHandle clip, bool deactivated);
KELVO_API void mixClip_enableMasterTempo (MixClipHandle clip, bool enabled);
KELVO_API void mixClip_setPitchOffset (MixClipHandle clip, float semitones);
KELVO_API void mixClip_setPlayAtOriginalSpeed (MixClipHandle clip, bool enabled);
KELVO_API void mixClip_setGroupId (MixClipHandle clip, int32_t groupId);
/* Not undoable. */
KELVO_API void mixClip_setAutoGainEnabled (MixClipHandle clip, bool enabled);
/* Not undoable. */
KELVO_API void mixClip_enableStemMode (MixClipHandle clip, bool enabled);
KELVO_API void mixClip_changeLaneIndex (MixClipHandle clip, int32_t lane);
/* Trims the clip's start or end to a beat of the mix, as one batch of notifications;
   consolidate then trims the lane's other clips away from it. */
KELVO_API void mixClip_changePlayStart (MixClipHandle clip, double beat, bool consolidate);
KELVO_API void mixClip_changePlayEnd (MixClipHandle clip, double beat, bool consolidate);
/* Moves the clip to start at a beat on a lane, under the mix's write lock, as one batch. */
KELVO_API void mixClip_moveTo (MixClipHandle clip, int64_t lane, double beat, bool consolidate);
KELVO_API void mixClip_setPlayDurationInBeats (MixClipHandle clip, double beats, bool keepSourceStart);
/* Seconds at the local grid's tempo; nothing changes without a usable tempo. */
KELVO_API void mixClip_setPlayDurationInSecs (MixClipHandle clip, double seconds, bool keepSourceStart);
/* Moves the bounds in seconds to start at a second, keeping their length (a non-finite
   second changes nothing). */
KELVO_API void mixClip_moveBoundsToStartAt (MixClipHandle clip, double seconds);
/* Sets the bounds in seconds from the bounds in beats on the local grid, which stay as they
   are; nothing without a grid. */
KELVO_API void mixClip_setBoundsInSecsFromBoundsInBeats (MixClipHandle clip, bool syncPhase);
/* Copy the grid between the song and the clip, whole; nothing is saved or told. Source to
   local does nothing while the song has no grid; local to source gives the song a grid it
   lacks. */
KELVO_API void mixClip_copySourcePropertiesToLocal (MixClipHandle clip);
KELVO_API void mixClip_copyLocalPropertiesToSource (MixClipHandle clip);
/* Writes the local grid into the clip's state, outside undo. */
KELVO_API void mixClip_saveLocalPropertiesToClip (MixClipHandle clip);
KELVO_API void mixClip_notifyListeners (MixClipHandle clip);

/* Waveforms. mixClip_startLoadingAudioThumbnail starts the file's thumbnail in the background
   (nothing for a clip whose file has no cache, such as a missing file). The fill functions
   write frameCount frames from startBeat on (beats from the clip's bound start unless
   unbounded) of 2 (min, max), 3 (bands) or 8 (min, max of each stem) floats each and return
   frameCount; 0 when they wrote nothing (unusable arguments) or only zeros (nothing loaded).
   They allocate nothing. */
KELVO_API void mixClip_startLoadingAudioThumbnail (MixClipHandle clip);
KELVO_API int32_t mixClip_fillAudioThumbnailPeakFrameBeats (MixClipHandle clip, double startBeat, double beatsPerFrame,
                                                            int32_t frameCount, bool applyGain, bool unbounded, float* out);
KELVO_API int32_t mixClip_fillMultibandAudioThumbnailPeakFrameBeats (MixClipHandle clip, double startBeat,
                                                                     double beatsPerFrame, int32_t frameCount,
                                                                     bool applyGain, bool unbounded, float* out);
KELVO_API int32_t mixClip_fillStemAudioThumbnailPeakFrameBeats (MixClipHandle clip, double startBeat, double beatsPerFrame,
                                                                int32_t frameCount, bool applyGain, bool unbounded,
                                                                float* out);
KELVO_API float mixClip_audioThumbnailPeakAmplitude (MixClipHandle clip, TimeRange secs, bool applyGain, bool unbounded);
KELVO_API float mixClip_audioThumbnailPeakAmplitudeBeats (MixClipHandle clip, TimeRange beats, bool applyGain,
                                                          bool unbounded);
/* Each stem's peak over the beats; 0 for a stem without a thumbnail, all 0 without a grid. */
KELVO_API StemPeakAmplitudes mixClip_stemAudioThumbnailPeakAmplitudeBeats (MixClipHandle clip, TimeRange beats,
                                                                          bool applyGain, bool unbounded);

/* Lifetime. mixClip_fromStateXml makes a clip for the mix that the mix does not hold: the
   caller owns it until a mix function takes it or mixClip_free destroys it (see
   kelvo_handles.h). */
KELVO_API MixClipHandle mixClip_fromStateXml (const char* xml, MixHandle mix);
KELVO_API void mixClip_free (MixClipHandle clip);

/* The audio clip of a mix clip. */
KELVO_API TimeRange audioClip_boundsInSecs (AudioClipHandle audioClip);
KELVO_API bool audioClip_loopEnabled (AudioClipHandle audioClip);
KELVO_API TimeRange audioClip_loopInSecs (AudioClipHandle audioClip);
/* As last published by the clip's player; any thread. */
KELVO_API float audioClip_playheadPositionInSecs (AudioClipHandle audioClip);
/* Asks the clip's players to realign its phase on their next block. */
KELVO_API void audioClip_signalPhaseSync (AudioClipHandle audioClip);

#ifdef __cplusplus
}
#endif
