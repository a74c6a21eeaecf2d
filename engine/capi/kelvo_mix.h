#pragma once

/* One mix: its lanes, clips, effect blocks, the intervals of its structure, transition
   defaults, used songs, undo transactions and the suppression of its change notifications.

   Threads: every function runs on the registered UI thread between engine start and stop. The
   mix handle is borrowed from its project or the generator and is never NULL here. Handles
   returned by queries are borrowed from the mix; an object passed to an add function is owned
   by the caller until then and by the mix (or destroyed, when refused) afterwards. An add
   refuses, with one error line and without taking anything, a NULL mix, a NULL object and an
   object the caller does not hold (one a mix holds already, or one freed). An index or lane
   out of range gives the zero value and changes nothing. */

#include "engine/capi/kelvo_export.h"
#include "engine/capi/kelvo_handles.h"
#include "engine/capi/kelvo_song_info.h"
#include "engine/capi/kelvo_value_records.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Positions in a list, end one past the last; {0, 0} when nothing matched. */
typedef struct MixIndexRange
{
    int64_t first;
    int64_t end;
} MixIndexRange;

/* The lowest and highest tempo in BPM. */
typedef struct MixTempoRange
{
    float minimum;
    float maximum;
} MixTempoRange;

#ifdef __cplusplus
}
#endif

/* Lanes. At most four are in use; lane flags outside 0..3 read false and are never written. */
KELVO_API int64_t mix_numLanes (MixHandle mix);
/* Does nothing once four lanes are in use. */
KELVO_API void mix_addNewLane (MixHandle mix);
/* Removes the lane's clips and effect blocks; higher lanes, with their clips, blocks and
   flags, move down one. */
KELVO_API void mix_removeLane (MixHandle mix, int64_t lane);
KELVO_API bool mix_laneMuteState (MixHandle mix, int64_t lane);
KELVO_API void mix_setLaneMuteState (MixHandle mix, int64_t lane, bool muted);
KELVO_API bool mix_laneSoloState (MixHandle mix, int64_t lane);
/* With solo and exclusive both set, every other lane's solo is cleared. */
KELVO_API void mix_setLaneSoloState (MixHandle mix, int64_t lane, bool solo, bool exclusive);
KELVO_API bool mix_laneCollapsedState (MixHandle mix, int64_t lane);
KELVO_API void mix_setLaneCollapsedState (MixHandle mix, int64_t lane, bool collapsed);
KELVO_API bool mix_deckPairEnabled (MixHandle mix);
KELVO_API void mix_setDeckPairEnabled (MixHandle mix, bool enabled);

/* Clips, ordered by start. */
KELVO_API int64_t mix_nrOfClips (MixHandle mix);
KELVO_API MixClipHandle mix_clip (MixHandle mix, int64_t index);
KELVO_API bool mix_containsClip (MixHandle mix, MixClipHandle clip);
KELVO_API int64_t mix_indexOfClip (MixHandle mix, MixClipHandle clip);
KELVO_API int64_t mix_indexOfClipAtPosition (MixHandle mix, double beat);
KELVO_API MixIndexRange mix_indexRangeOfClipsWithin (MixHandle mix, double start, double end);
/* Takes the clip: one made for another mix, on a lane not in use, or whose state is not a mix
   clip (text that did not parse, another kind of tree) is destroyed, the last with an error
   line. */
KELVO_API void mix_addClip (MixHandle mix, MixClipHandle clip);
/* A clip of another mix is left alone. */
KELVO_API void mix_removeClip (MixHandle mix, MixClipHandle clip, bool closeGap, bool notify);
/* The record's song becomes the clip's source; a song in neither of the library's lists (its
   songs, its removed songs) is ignored. The mix argument is not used. */
KELVO_API void mix_replaceSongInClip (MixHandle mix, MixClipHandle clip, SongInfo song);
KELVO_API void mix_sortClips (MixHandle mix);
KELVO_API void mix_consolidateClipRanges (MixHandle mix, MixClipHandle clip);
/* Splits at an offset in beats from the clip's start; an offset outside the clip does nothing. */
KELVO_API void mix_splitClip (MixHandle mix, MixClipHandle clip, double offset);
/* Cuts out [startOffset, endOffset) (clamped to the clip) and returns the clip that plays it;
   NULL for a clip not in the mix. */
KELVO_API MixClipHandle mix_splitClipRange (MixHandle mix, MixClipHandle clip, double startOffset, double endOffset);

/* Effect blocks, ordered by start. */
KELVO_API int64_t mix_nrOfEffectBlocks (MixHandle mix);
KELVO_API MixClipTransitionHandle mix_effectBlock (MixHandle mix, int64_t index);
/* Takes the block: one made for another mix or on a lane not in use is destroyed. */
KELVO_API void mix_addEffectBlock (MixHandle mix, MixClipTransitionHandle block);
KELVO_API void mix_removeEffectBlock (MixHandle mix, MixClipTransitionHandle block);

/* The intervals of the mix's structure. */
KELVO_API StructureHandle mix_structure (MixHandle mix);
KELVO_API int64_t mix_numIntervals (MixHandle mix);
KELVO_API StructureIntervalHandle mix_interval (MixHandle mix, int64_t index);
KELVO_API TimeSpan mix_intervalSpanInBeats (MixHandle mix, StructureIntervalHandle interval);
/* In seconds as the player plays them; a span that ends before it starts has length 0. */
KELVO_API TimeSpan mix_intervalSpanInSecs (MixHandle mix, StructureIntervalHandle interval);
KELVO_API MixIndexRange mix_indexRangeOfIntervalsWithin (MixHandle mix, double start, double end);
/* Takes the interval: one made for another mix's structure is destroyed. */
KELVO_API void mix_addInterval (MixHandle mix, StructureIntervalHandle interval);
/* A new interval over the span (a negative length counts as 0); no overlap check. */
KELVO_API void mix_addNewInterval (MixHandle mix, TimeSpan span, const char* name, int16_t intensity);
/* An interval not in the structure is left alone; the bool is ignored. */
KELVO_API void mix_removeInterval (MixHandle mix, StructureIntervalHandle interval, bool unused);
/* Span edits of an interval of the structure; others are left alone. Moving a start past the
   end (or an end before the start) leaves an empty span at the new value. A start or end
   change, and consolidation, trim or remove the intervals that overlap the edited one; a move
   or a length change leaves overlaps, and a length change (negative counts as 0) moves every
   later interval by the change. */
KELVO_API void mix_changeIntervalSpanStart (MixHandle mix, StructureIntervalHandle interval, double start);
KELVO_API void mix_changeIntervalSpanEnd (MixHandle mix, StructureIntervalHandle interval, double end);
KELVO_API void mix_moveIntervalSpan (MixHandle mix, StructureIntervalHandle interval, double start);
KELVO_API void mix_changeIntervalLengthInBeats (MixHandle mix, StructureIntervalHandle interval, double length);
KELVO_API void mix_consolidateIntervalSpans (MixHandle mix, StructureIntervalHandle interval);
KELVO_API bool mix_intervalsEnabled (MixHandle mix);
KELVO_API void mix_setIntervalsEnabled (MixHandle mix, bool enabled);

/* The mix's tempo timeline, which the mixTimeline_ functions take: the mix handle itself. */
KELVO_API MixHandle mix_timeline (MixHandle mix);

/* Tempo range, length and used songs. The tempo range skips targets without a usable tempo
   and is {120, 120} without any. Seconds are as the player plays them. */
KELVO_API MixTempoRange mix_bpmMinMax (MixHandle mix);
KELVO_API double mix_totalDurationInBeats (MixHandle mix);
KELVO_API double mix_totalDurationInSecs (MixHandle mix);
/* The furthest of the last interval's end, the last tempo target, the clip and block ends. */
KELVO_API double mix_positionOfLastSignificantItemInBeats (MixHandle mix);
KELVO_API int64_t mix_nrOfUsedSongs (MixHandle mix);
KELVO_API SongInfo mix_usedSongInfo (MixHandle mix, int64_t index);

/* Transition defaults. The preset id is an owned copy, released with freeUtf8Pointer. */
KELVO_API int32_t mix_defaultTransitionLength (MixHandle mix);
KELVO_API void mix_setDefaultTransitionLength (MixHandle mix, int32_t beats);
KELVO_API const char* mix_defaultTransitionPresetId (MixHandle mix);
KELVO_API void mix_setDefaultTransitionPresetId (MixHandle mix, const char* presetId);

/* Undo. Undo and redo re-sort the clips and blocks and send what the restored state caused. */
KELVO_API void mix_beginNewTransaction (MixHandle mix, const char* name);
KELVO_API bool mix_canUndo (MixHandle mix);
KELVO_API bool mix_canRedo (MixHandle mix);
KELVO_API void mix_undo (MixHandle mix);
KELVO_API void mix_redo (MixHandle mix);

/* Notification suppression: between the two calls the mix's notifications wait; the end sends
   mixClipsAddedOrRemoved in every case, then each other one that waited, once. */
KELVO_API void mix_startNotificationIgnoreState (MixHandle mix);
KELVO_API void mix_endNotificationIgnoreState (MixHandle mix);
