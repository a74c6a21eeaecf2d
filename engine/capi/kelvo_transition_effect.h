#pragma once

/* The effects of a clip transition, their parameters and parameter descriptions (specs), the
   automation curves that drive the parameters over the mix's beats, and the rate mappings of
   the rhythmic effects.

   Threads: every function runs on the registered UI thread between engine start and stop,
   except transitionEffect_free (any thread; see kelvo_handles.h) and the two rateParameter_ functions (any thread, no engine needed).

   Bad input changes nothing: a NULL handle or an index outside its count gives 0, false, "" or
   NULL; a number that is not finite is not written. */

#include "engine/capi/kelvo_export.h"
#include "engine/capi/kelvo_handles.h"
#include "engine/capi/kelvo_value_records.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A pair of single-precision ends: a point's allowed positions in beats, a parameter's range. */
typedef struct FloatRange
{
    float start;
    float end;
} FloatRange;

/* Effects. The ids are "volume", "filter", "eq", "stems", "colorfilter", "tapestop", "echo",
   "noise" and "reverb". Both readers return an effect the caller owns, bound to the
   transition's undo history, until it is handed to the transition or freed; an unknown id, text
   that is not an effect's XML or a NULL transition gives NULL. */
KELVO_API TransitionEffectHandle transitionEffect_fromUniqueId (const char* uniqueId, MixClipTransitionHandle transition);
KELVO_API TransitionEffectHandle transitionEffect_fromStateXml (const char* xml, MixClipTransitionHandle transition);
KELVO_API void transitionEffect_free (TransitionEffectHandle effect);
/* An owned text copy of the effect's state as XML. */
KELVO_API const char* transitionEffect_stateXml (TransitionEffectHandle effect);
/* A borrowed text, valid for the life of the process; never freed. */
KELVO_API const char* transitionEffect_uniqueId (TransitionEffectHandle effect);
KELVO_API bool transitionEffect_isBypassed (TransitionEffectHandle effect);
/* Not undoable. */
KELVO_API void transitionEffect_setBypass (TransitionEffectHandle effect, bool bypass);
KELVO_API int64_t transitionEffect_numParameters (TransitionEffectHandle effect);
/* Borrowed: lives as long as the effect. */
KELVO_API EffectParameterHandle transitionEffect_parameter (TransitionEffectHandle effect, int64_t index);
KELVO_API int64_t transitionEffect_numAutomations (TransitionEffectHandle effect);
/* Borrowed: lives as long as the effect. In the order of the automatable parameters. */
KELVO_API EffectParameterAutomationHandle transitionEffect_automation (TransitionEffectHandle effect, int64_t index);
/* The transition that holds the effect or that it was made for; NULL when it is gone. */
KELVO_API MixClipTransitionHandle transitionEffect_parentTransition (TransitionEffectHandle effect);

/* Parameters. Values are in the parameter's own unit; writes are not undoable. */
KELVO_API EffectParameterSpecHandle effectParameter_spec (EffectParameterHandle parameter);
KELVO_API float effectParameter_currentValue (EffectParameterHandle parameter);
/* The value rounded half to even and limited to 0 … numChoices − 1; NaN gives the default choice. */
KELVO_API int16_t effectParameter_currentValueAsChoice (EffectParameterHandle parameter);
/* Not limited to the range; a value that is not finite is ignored. */
KELVO_API void effectParameter_changeCurrentValue (EffectParameterHandle parameter, float value);
/* The choice is limited to 0 … numChoices − 1. */
KELVO_API void effectParameter_changeCurrentValueAsChoice (EffectParameterHandle parameter, int16_t choice);

/* Parameter specs (read-only). */
/* A borrowed text owned by the spec; never freed. */
KELVO_API const char* effectParameterSpec_uniqueId (EffectParameterSpecHandle spec);
KELVO_API bool effectParameterSpec_isChoice (EffectParameterSpecHandle spec);
KELVO_API int16_t effectParameterSpec_numChoices (EffectParameterSpecHandle spec);
KELVO_API int16_t effectParameterSpec_defaultChoice (EffectParameterSpecHandle spec);
KELVO_API float effectParameterSpec_defaultValue (EffectParameterSpecHandle spec);
KELVO_API bool effectParameterSpec_hasCentreValue (EffectParameterSpecHandle spec);
KELVO_API float effectParameterSpec_centreValue (EffectParameterSpecHandle spec);
KELVO_API bool effectParameterSpec_isAutomatable (EffectParameterSpecHandle spec);
KELVO_API FloatRange effectParameterSpec_valueRange (EffectParameterSpecHandle spec);
KELVO_API float effectParameterSpec_valueFromNormalised (EffectParameterSpecHandle spec, float normalised);
KELVO_API float effectParameterSpec_valueToNormalised (EffectParameterSpecHandle spec, float value);

/* Automations. The point functions act on an assigned automation only and address points by
   their place in the curve's list, sorted by position. Edits are undoable. */
KELVO_API EffectParameterHandle effectParameterAutomation_target (EffectParameterAutomationHandle automation);
KELVO_API TransitionEffectHandle effectParameterAutomation_targetEffect (EffectParameterAutomationHandle automation);
KELVO_API bool effectParameterAutomation_isAssigned (EffectParameterAutomationHandle automation);
/* Gives the automation a new, empty curve; the flag has no effect. */
KELVO_API void effectParameterAutomation_assign (EffectParameterAutomationHandle automation, bool reserved);
/* Makes the parameter's current value apply over the whole transition. */
KELVO_API void effectParameterAutomation_unassign (EffectParameterAutomationHandle automation);
KELVO_API int16_t effectParameterAutomation_numPoints (EffectParameterAutomationHandle automation);
KELVO_API CurvePoint effectParameterAutomation_point (EffectParameterAutomationHandle automation, int16_t index);
/* Where the point may move: (previous point's position or 0, next point's position or
   infinity). */
KELVO_API FloatRange effectParameterAutomation_pointPositionRange (EffectParameterAutomationHandle automation, int16_t index);
/* Adds the point after every point that is not later; its value is limited to 0 … 1. Returns its
   index, or -1 when nothing was added (not assigned, a number that is not finite). */
KELVO_API int16_t effectParameterAutomation_addPoint (EffectParameterAutomationHandle automation, CurvePoint point);
/* Moves the point within its neighbours' positions, the value limited to 0 … 1. */
KELVO_API void effectParameterAutomation_updatePoint (EffectParameterAutomationHandle automation, int16_t index, CurvePoint point);
KELVO_API void effectParameterAutomation_removePoint (EffectParameterAutomationHandle automation, int16_t index);
/* The first and last point's value; without points, the current value normalised. */
KELVO_API float effectParameterAutomation_startValue (EffectParameterAutomationHandle automation);
KELVO_API float effectParameterAutomation_endValue (EffectParameterAutomationHandle automation);
/* The normalised value the automation gives at a position in beats. */
KELVO_API float effectParameterAutomation_valueAtPosition (EffectParameterAutomationHandle automation, float positionBeats);

/* Rate parameters: the label of the bar fraction a normalised rate selects ("1/16", "1 bar",
   "2 bars T"; an owned text copy), and the free-running rate in Hz. Inputs are limited to 0 … 1;
   NaN reads as 0.5. */
KELVO_API const char* rateParameter_barFractionTextFromNormalised (float normalised, bool withTriplets);
KELVO_API float rateParameter_frequencyHzFromNormalised (float normalised);

#ifdef __cplusplus
}
#endif
