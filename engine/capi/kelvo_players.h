#pragma once

/* The engine's two players, addressed without handles: the mix player plays the mix of the
   loaded project along its beat timeline, the song player previews one song of the library.
   They exclude each other: starting one stops the other, and the engine remembers which was
   started last (the preview owner). The change callbacks are declared with the other
   callback listeners.

   Threads: the registered UI thread, between engine start and stop. The state, playhead and
   meter queries are polled every frame: they allocate nothing and never wait for the audio
   thread. Without an engine, or without an assigned mix or loaded song where one is needed,
   a function does nothing and a query gives 0, false, NULL or the zero record. Non-finite
   numbers change nothing; proportions are limited to 0 to 1. */

#include "engine/capi/kelvo_export.h"
#include "engine/capi/kelvo_handles.h"
#include "engine/capi/kelvo_song_info.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The mix player's state, read in this order: playing, playhead in beats, in seconds. */
typedef struct MixPlayerState
{
    bool playing;
    double playheadBeats;
    double playheadSecs;
} MixPlayerState;

/* The song player's state: the loaded song's record (zeros for none), playing, playhead. */
typedef struct SongPlayerState
{
    SongInfo song;
    bool playing;
    double playheadSecs;
} SongPlayerState;

/* ---- Mix player ---- */

/* Records the project as the loaded one and assigns its loaded mix to the player; a project
   whose mix is not loaded, or NULL, assigns no mix. The caller loads the mix first. */
KELVO_API void mixPlayer_loadProject (ProjectHandle project);
/* The loaded project (borrowed), or NULL. */
KELVO_API ProjectHandle mixPlayer_loadedProject (void);

/* Starts the assigned mix where the playhead stands, stopping a playing song first. */
KELVO_API void mixPlayer_play (void);
KELVO_API void mixPlayer_stop (void);
/* Back to beat 0; a playing mix keeps playing. */
KELVO_API void mixPlayer_rewind (void);
KELVO_API void mixPlayer_seekToBeat (double beat);
/* A proportion of the mix's length in seconds, converted to a beat along its tempo map. */
KELVO_API void mixPlayer_seekTo (double proportion);
/* Where the player keeps clips ready while stopped. */
KELVO_API void mixPlayer_setNextPlayheadPositionHint (double beat);
/* Whether the player stops by itself at the end of the mix. */
KELVO_API void mixPlayer_setAutoStop (bool shouldStopAtEnd);

KELVO_API bool mixPlayer_isPlaying (void);
/* Whether the mix player was the player started last. */
KELVO_API bool mixPlayer_isPreviewing (void);
KELVO_API double mixPlayer_playheadPositionInBeats (void);
KELVO_API double mixPlayer_playheadPositionInSeconds (void);
KELVO_API MixPlayerState mixPlayer_state (void);

/* Meters: the held peak less its decay since it was stored, in dB, and the clipping flags.
   Lanes 0 to 3 have meters 0 (left) and 1 (right); other indexes read -60 dB and false. */
KELVO_API float mixPlayer_lastLeveldB (void);
KELVO_API float mixPlayer_lastLeveldBForLane (int16_t lane, int16_t meter);
KELVO_API bool mixPlayer_wasClipping (void);
KELVO_API void mixPlayer_clearClipping (void);
KELVO_API bool mixPlayer_wasClippingForLane (int16_t lane, int16_t meter);
KELVO_API void mixPlayer_clearClippingForLane (int16_t lane, int16_t meter);

/* ---- Song player ---- */

/* Loads the record's song when the music library holds it (imported or removed); a NULL
   song, or one the library does not hold, unloads the player. */
KELVO_API void songPlayer_loadSong (SongInfo song);
/* The loaded song's record; zeros when none is loaded. */
KELVO_API SongInfo songPlayer_loadedSong (void);

/* Starts the loaded song, stopping a playing mix first. */
KELVO_API void songPlayer_play (void);
KELVO_API void songPlayer_stop (void);
/* Back to the start of the song; a playing song keeps playing. */
KELVO_API void songPlayer_rewind (void);
/* A proportion of the song's length. */
KELVO_API void songPlayer_seekTo (double proportion);

KELVO_API bool songPlayer_isPlaying (void);
/* Whether the song player was the player started last. */
KELVO_API bool songPlayer_isPreviewing (void);
KELVO_API double songPlayer_playheadPositionInSeconds (void);
KELVO_API SongPlayerState songPlayer_state (void);

#ifdef __cplusplus
}
#endif
