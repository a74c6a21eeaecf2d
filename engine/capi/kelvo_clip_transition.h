#pragma once

/* One clip transition of a mix (an effect block): its three fixed effects (volume, EQ, colour
   filter), its optional stem effect, its three effect slots, its range on the mix in beats, its
   lane and group, the preset it was made from and the automation chosen for editing.

   Threads: every function runs on the registered UI thread between engine start and stop,
   except mixClipTransition_free (any thread; see kelvo_handles.h). A NULL transition gives the
   zero value, an empty text or NULL and changes nothing; a slot index outside 0 to 2 does the
   same; a number that is not finite changes nothing. */

#include "engine/capi/kelvo_export.h"
#include "engine/capi/kelvo_handles.h"
#include "engine/capi/kelvo_value_records.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Making and releasing. The three makers return a transition the caller owns until
   mix_addEffectBlock takes it or mixClipTransition_free destroys it; each is bound to the mix
   (its undo history) and NULL without one. Text that is no XML, or XML whose root is not a
   "Transition", gives a fresh transition with the defaults (lane 0, group 0, range (0, 0)). */
KELVO_API MixClipTransitionHandle mixClipTransition_construct (MixHandle mix);
KELVO_API MixClipTransitionHandle mixClipTransition_build (int64_t laneIndex, int64_t groupId, MixHandle mix,
                                                           double startBeats, double endBeats);
KELVO_API MixClipTransitionHandle mixClipTransition_fromStateXml (const char* xml, MixHandle mix);
KELVO_API void mixClipTransition_free (MixClipTransitionHandle transition);

/* The transition's state as XML text: an owned text copy, released with freeUtf8Pointer. */
KELVO_API const char* mixClipTransition_stateXml (MixClipTransitionHandle transition);

/* Properties. The setters write through the mix's undo history (joining its open transaction)
   and write nothing when the value is unchanged. Lanes are limited to 0…INT32_MAX and groups to
   the int32 range. A range whose end lies before its start is stored empty at the start. */
KELVO_API bool mixClipTransition_active (MixClipTransitionHandle transition);
KELVO_API void mixClipTransition_changeActive (MixClipTransitionHandle transition, bool active);
KELVO_API int64_t mixClipTransition_laneIndex (MixClipTransitionHandle transition);
KELVO_API void mixClipTransition_setLaneIndex (MixClipTransitionHandle transition, int64_t laneIndex);
KELVO_API int64_t mixClipTransition_groupId (MixClipTransitionHandle transition);
KELVO_API void mixClipTransition_setGroupId (MixClipTransitionHandle transition, int64_t groupId);
KELVO_API TimeRange mixClipTransition_rangeOnMix (MixClipTransitionHandle transition);
KELVO_API void mixClipTransition_setRangeOnMix (MixClipTransitionHandle transition, TimeRange range);

/* Range edits that carry the automation curves along. Moving shifts every point by the move,
   pinned into the new range; scaling stretches the points about the start (a negative length
   counts as 0; a transition of length 0 moves no point). Neither marks the transition dirty.
   Trimming removes the points outside the range and puts points with the curve's old values
   at its ends; it leaves the range alone and marks the transition dirty. */
KELVO_API void mixClipTransition_moveRangeOnMix (MixClipTransitionHandle transition, double newStartBeats);
KELVO_API void mixClipTransition_scale (MixClipTransitionHandle transition, double newLengthBeats);
KELVO_API void mixClipTransition_trimAutomationsTo (MixClipTransitionHandle transition, TimeRange range);

/* Effects, owned by the transition: a handle stays valid while its effect sits in the
   transition (a removal, a replacing add, or an undo or redo of either destroys it). */
KELVO_API TransitionEffectHandle mixClipTransition_volumeEffect (MixClipTransitionHandle transition);
KELVO_API TransitionEffectHandle mixClipTransition_eqEffect (MixClipTransitionHandle transition);
KELVO_API TransitionEffectHandle mixClipTransition_colorFilterEffect (MixClipTransitionHandle transition);
/* NULL when there is none or the slot is empty. */
KELVO_API TransitionEffectHandle mixClipTransition_stemEffect (MixClipTransitionHandle transition);
KELVO_API TransitionEffectHandle mixClipTransition_slotEffect (MixClipTransitionHandle transition, int64_t slotIndex);

/* The two adds take a caller-owned effect in every case: an accepted one moves into the
   transition (destroying the one it replaces), a refused one (bad slot, a stem effect that is
   not of the stems kind, NULL transition) is destroyed. An effect that already sits in a
   transition is not the caller's and is left alone. */
KELVO_API void mixClipTransition_addSlotEffect (MixClipTransitionHandle transition, int64_t slotIndex,
                                                TransitionEffectHandle effect);
KELVO_API void mixClipTransition_removeSlotEffect (MixClipTransitionHandle transition, int64_t slotIndex);
KELVO_API void mixClipTransition_addStemEffect (MixClipTransitionHandle transition, TransitionEffectHandle effect);
KELVO_API void mixClipTransition_removeStemEffect (MixClipTransitionHandle transition);

/* The automation open in the editor, owned by its effect: the one the stored id names, else the
   volume level automation. Choosing one is never undoable and never marks the transition
   dirty; an automation of another transition changes nothing. Clearing (undoable) marks it. */
KELVO_API EffectParameterAutomationHandle mixClipTransition_getEditedAutomation (MixClipTransitionHandle transition);
KELVO_API void mixClipTransition_setEditedAutomation (MixClipTransitionHandle transition,
                                                      EffectParameterAutomationHandle automation);
KELVO_API void mixClipTransition_clearEditedAutomation (MixClipTransitionHandle transition);

/* The preset the transition was made from: owned text copies, empty when unset. */
KELVO_API const char* mixClipTransition_presetIdHint (MixClipTransitionHandle transition);
KELVO_API const char* mixClipTransition_presetNameHint (MixClipTransitionHandle transition);
KELVO_API void mixClipTransition_setPresetHint (MixClipTransitionHandle transition, ClipTransitionPresetHandle preset);

/* Whether the transition's content changed since the flag was last cleared. */
KELVO_API bool mixClipTransition_isDirty (MixClipTransitionHandle transition);
KELVO_API void mixClipTransition_unmarkDirty (MixClipTransitionHandle transition);

#ifdef __cplusplus
}
#endif
