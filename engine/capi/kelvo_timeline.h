#pragma once

/* A mix's tempo timeline and its tempo targets; a structure (a mix's or the generator's) and
   its intervals; the engine's mix generator.

   The timeline handle is the mix's own handle. Beats, seconds and tempos (beats per minute) are
   doubles; conversions read the tempo map the player plays, which leaves out any target whose
   tempo is not a finite number above 0. A tempo that is not such a number is refused with an
   error line and changes nothing.

   Threads: every function runs on the registered UI thread between engine start and stop
   (the two frees also on any other thread). A
   NULL handle or an index out of range gives the zero value and changes nothing. Texts in are
   UTF-8; owned texts out are released with freeUtf8Pointer. */

#include "engine/capi/kelvo_export.h"
#include "engine/capi/kelvo_handles.h"
#include "engine/capi/kelvo_mix.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

KELVO_API int64_t mixTimeline_nrOfTempoTargets (MixHandle timeline);
/* Borrowed: valid until the target leaves the timeline. */
KELVO_API TempoTargetHandle mixTimeline_tempoTarget (MixHandle timeline, int64_t index);
/* Borrowed; NULL when the tempo is refused. */
KELVO_API TempoTargetHandle mixTimeline_addNewTempoTarget (MixHandle timeline, double position, double bpm, bool ramp);
/* Takes a detached target that the caller holds (from mixTempoTarget_fromStateXml) and inserts
   it, its tree with it, after every target at or before its position; the handle stays valid
   as the timeline's. A NULL timeline or target, or a target the caller does not hold, is
   refused with an error line and nothing changes hands. Otherwise the target is taken in every
   case: one with an unusable tempo, one made for another mix or one whose state is not a tempo
   target is destroyed and nothing is added. */
KELVO_API void mixTimeline_addTempoTarget (MixHandle timeline, TempoTargetHandle target);
KELVO_API void mixTimeline_addTempoRamp (MixHandle timeline, double endBeat, double lengthBeats, double bpm);
/* The position is clamped between the neighbouring targets, so the order never changes. */
KELVO_API void mixTimeline_changeTempoTargetPosition (MixHandle timeline, int64_t index, double position);
KELVO_API void mixTimeline_changeTempoTargetTempo (MixHandle timeline, int64_t index, double bpm);
KELVO_API void mixTimeline_changeTempoTargetRamp (MixHandle timeline, TempoTargetHandle target, bool ramp);
KELVO_API void mixTimeline_moveTempoTarget (MixHandle timeline, TempoTargetHandle target, double position, bool notify);
/* Destroys the target; a target of another timeline is left alone. */
KELVO_API void mixTimeline_removeTempoTarget (MixHandle timeline, TempoTargetHandle target);
/* Removes the targets with start <= position < max(start, end). */
KELVO_API void mixTimeline_removeTempoTargetRange (MixHandle timeline, bool closeGap, bool notify, double start, double end);
KELVO_API void mixTimeline_translateTempoTargetsFrom (MixHandle timeline, double fromBeat, double byBeats);
KELVO_API double mixTimeline_tempoAtBeat (MixHandle timeline, double beat);
KELVO_API double mixTimeline_elapsedSecsByBeat (MixHandle timeline, double beat);
KELVO_API double mixTimeline_elapsedBeatsBySec (MixHandle timeline, double seconds);
/* The lowest index whose position is above the beat; 0 when there is none. */
KELVO_API int64_t mixTimeline_indexOfNextTargetAfter (MixHandle timeline, double beat);
/* The targets with start <= position < max(start, end); {0, 0} when none. */
KELVO_API MixIndexRange mixTimeline_indexRangeOfTempoTargetsWithin (MixHandle timeline, double start, double end);

KELVO_API double mixTempoTarget_positionInBeats (TempoTargetHandle target);
KELVO_API double mixTempoTarget_bpm (TempoTargetHandle target);
KELVO_API bool mixTempoTarget_isRamp (TempoTargetHandle target);
KELVO_API void mixTempoTarget_setPositionInBeats (TempoTargetHandle target, double position);
/* Owned text; empty for a target without a state tree. */
KELVO_API const char* mixTempoTarget_stateXml (TempoTargetHandle target);
/* Owned detached target bound to the mix's undo context; text that does not parse gives a
   target on an empty tree. NULL for a NULL timeline. */
KELVO_API TempoTargetHandle mixTempoTarget_fromStateXml (const char* xml, MixHandle timeline);
/* Destroys a detached target that the caller holds; anything else is ignored. Any thread
   (see kelvo_handles.h). */
KELVO_API void mixTempoTarget_free (TempoTargetHandle target);

/* A structure's name is a borrowed view, valid until the name changes. Renaming with NULL
   leaves the name as it is. */
KELVO_API const char* structure_name (StructureHandle structure);
KELVO_API void structure_rename (StructureHandle structure, const char* name);
KELVO_API int64_t structure_numIntervals (StructureHandle structure);
/* Borrowed: valid until the interval leaves the structure and its last closure goes. */
KELVO_API StructureIntervalHandle structure_interval (StructureHandle structure, int64_t index);

/* The interval's name is a borrowed view, valid until the name changes. */
KELVO_API const char* structureInterval_name (StructureIntervalHandle interval);
KELVO_API void structureInterval_rename (StructureIntervalHandle interval, const char* name);
KELVO_API int16_t structureInterval_intensity (StructureIntervalHandle interval);
KELVO_API void structureInterval_setIntensity (StructureIntervalHandle interval, int16_t intensity);
/* The highest intensity the UI offers; needs no engine. */
KELVO_API int16_t structureInterval_maxIntensity (void);
KELVO_API int64_t structureInterval_durationInSecs (StructureIntervalHandle interval);
KELVO_API void structureInterval_setDurationInSecs (StructureIntervalHandle interval, int64_t seconds);
/* Owned text; empty for an interval without a state tree. */
KELVO_API const char* structureInterval_stateXml (StructureIntervalHandle interval);
/* Owned detached interval bound to the structure and its undo context; text that does not
   parse gives an interval on an empty tree. NULL for a NULL structure. */
KELVO_API StructureIntervalHandle structureInterval_fromStateXml (const char* xml, StructureHandle structure);
/* Destroys a detached interval that the caller holds; anything else is ignored. Any thread
   (see kelvo_handles.h). */
KELVO_API void structureInterval_free (StructureIntervalHandle interval);

/* The engine's mix generator. Assigning a project takes its loaded mix's songs and structure
   name and generates nothing; changing the playlist or the structure generates a new mix into
   the assigned project. */
KELVO_API void mixGenerator_assignProject (ProjectHandle project);
KELVO_API void mixGenerator_changePlaylist (PlaylistHandle playlist);
KELVO_API void mixGenerator_changeStructure (StructureHandle structure);
/* Borrowed: the assigned project's current mix, valid until the next generation or assignment;
   NULL without an assigned project or once it is gone. */
KELVO_API MixHandle mixGenerator_latestMix (void);
/* Borrowed for the engine's lifetime. */
KELVO_API PlaylistHandle mixGenerator_playlist (void);
KELVO_API StructureHandle mixGenerator_structure (void);

#ifdef __cplusplus
}
#endif
