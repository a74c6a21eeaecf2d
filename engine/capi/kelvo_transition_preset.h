#pragma once

/* Transition presets: saved intro and outro transitions (or one effect block) in ".mtp" files,
   the shipped ones first, then the user's, then those made since the engine loaded its data.

   Threads: every function runs on the registered UI thread between engine start and stop. The
   library and every preset it returns are owned by the engine; a removed preset's handle stays
   readable until the engine stops. A NULL handle or an index outside its count gives 0, false,
   NULL or the empty text and changes nothing. Texts in are NUL-terminated UTF-8 (NULL reads as
   empty); owned texts out are released with freeUtf8Pointer. */

#include "engine/capi/kelvo_export.h"
#include "engine/capi/kelvo_handles.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The engine's library; NULL without an engine. */
KELVO_API ClipTransitionPresetLibraryHandle clipTransitionPresetLibrary_instance (void);
KELVO_API int64_t clipTransitionPresetLibrary_numPresets (ClipTransitionPresetLibraryHandle library);
KELVO_API ClipTransitionPresetHandle clipTransitionPresetLibrary_preset (ClipTransitionPresetLibraryHandle library,
                                                                        int64_t index);

/* Writes a preset file into the user's "transition_library" folder (created when missing) and
   lists it. The intro and outro texts are transition states; NULL or text that does not parse
   leaves that side out. Tags are "intro" and "outro" for the sides saved, none for an effect
   block. A length that is not finite is saved as 0. NULL when the file cannot be written: an
   error line says so, nothing is listed and no partial file is left. */
KELVO_API ClipTransitionPresetHandle clipTransitionPresetLibrary_createPreset (ClipTransitionPresetLibraryHandle library,
                                                                              const char* name, float length,
                                                                              bool isEffectBlock,
                                                                              const char* introStateXml,
                                                                              const char* outroStateXml);

/* Copies the preset's file into the user's folder and lists the copy; the given preset when the
   copy fails (an error line says so). */
KELVO_API ClipTransitionPresetHandle clipTransitionPresetLibrary_duplicatePreset (ClipTransitionPresetLibraryHandle library,
                                                                                 ClipTransitionPresetHandle preset);

/* Moves the preset's file to the trash and takes the preset off the list. Shipped presets stay. */
KELVO_API void clipTransitionPresetLibrary_removePreset (ClipTransitionPresetLibraryHandle library,
                                                         ClipTransitionPresetHandle preset);

/* The id transitions store ("X%20Fade.mtp": the path below the shipped or the user's folder) and
   the name (the file name without extension, escapes removed: "X Fade"); owned copies. */
KELVO_API const char* mixClipTransitionPreset_id (ClipTransitionPresetHandle preset);
KELVO_API const char* mixClipTransitionPreset_name (ClipTransitionPresetHandle preset);
KELVO_API bool mixClipTransitionPreset_isFactory (ClipTransitionPresetHandle preset);

/* Tags as the file lists them ("intro, outro" reads as "intro", "", "outro"). A tag is
   borrowed from the preset: never freed, valid while the preset's tags stay as they are. */
KELVO_API int64_t mixClipTransitionPreset_numTags (ClipTransitionPresetHandle preset);
KELVO_API const char* mixClipTransitionPreset_tag (ClipTransitionPresetHandle preset, int64_t index);

/* The length in beats the file gives; shipped crossfades have none and fit any length. */
KELVO_API bool mixClipTransitionPreset_hasLength (ClipTransitionPresetHandle preset);
KELVO_API double mixClipTransitionPreset_length (ClipTransitionPresetHandle preset);

/* Renames the preset's file in its folder (numbered when the name is taken, also by itself);
   a failure, and any shipped preset, keeps the file and writes an error line. */
KELVO_API void mixClipTransitionPreset_renameTo (ClipTransitionPresetHandle preset, const char* newName);

/* The whole file as XML text brought up to the current version (an owned copy): a
   "TransitionPreset" with "Intro" and "Outro" children that each hold one "Transition". Empty
   for a file that cannot be read or comes from a newer version. */
KELVO_API const char* mixClipTransitionPreset_stateXml (ClipTransitionPresetHandle preset);

#ifdef __cplusplus
}
#endif
