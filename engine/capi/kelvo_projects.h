#pragma once

/* The project library (the mixes stored on disk) and one project: its name, file, duration,
   songs and validity, and the loading and unloading of its mix.

   Threads: every function runs on the registered UI thread between engine start and stop.
   Project handles are borrowed from the library and never freed by the caller; a deleted
   project stays alive, so its handle keeps answering. Texts are borrowed views owned by the
   project, valid until its name or path changes. A NULL handle, a list other than 0 or 1 and
   an index outside its list give NULL, 0, false or the zero record and change nothing. */

#include "engine/capi/kelvo_export.h"
#include "engine/capi/kelvo_handles.h"
#include "engine/capi/kelvo_song_info.h"

#include <stdbool.h>
#include <stdint.h>

/* Lists 0 and 1 are both the one project list. */
KELVO_API int64_t mixProjectLibrary_numProjects (int32_t list);
KELVO_API ProjectHandle mixProjectLibrary_project (int32_t list, int64_t index);
/* Newest mix file first; a file that cannot be read counts as the oldest. */
KELVO_API void mixProjectLibrary_sort (void);
/* A new project with an empty mix in a new folder named by the legal form of `name`
   (numbered when taken), appended; the project keeps the name as typed. NULL for NULL. */
KELVO_API ProjectHandle mixProjectLibrary_createNewProject (const char* name);
/* A copy named by the first free numbered name of the source ("Mix" gives "Mix (2)"),
   appended; NULL when the copy failed, which leaves nothing behind. */
KELVO_API ProjectHandle mixProjectLibrary_duplicateProject (ProjectHandle project);
/* Moves the project's folder to the trash and the project to the deleted list. The mix player
   stops playing its mix and forgets the project. A project that cannot be trashed stays listed. */
KELVO_API void mixProjectLibrary_deleteProject (ProjectHandle project);

KELVO_API const char* mixProject_name (ProjectHandle project);
KELVO_API const char* mixProject_mixFilePath (ProjectHandle project);
/* False once the mix file could not be read. */
KELVO_API bool mixProject_isValid (ProjectHandle project);
/* The loaded mix's duration, else the one recorded at the last unload or in the file. */
KELVO_API double mixProject_durationSecs (ProjectHandle project);
/* One song per clip: the loaded mix's clips, else the songs listed from the file. */
KELVO_API int64_t mixProject_numSongs (ProjectHandle project);
KELVO_API SongInfo mixProject_song (ProjectHandle project, int64_t index);
/* Whether a song is missing on disk or not fully analysed, or, with the mix loaded, a song's
   stems folder lacks one of its four stems. */
KELVO_API bool mixProject_hasMissingSongs (ProjectHandle project);
/* The loaded mix, loading it first; NULL, with the project marked invalid, when its file
   cannot be read. */
KELVO_API MixHandle mixProject_loadMix (ProjectHandle project);
KELVO_API MixHandle mixProject_loadedMix (ProjectHandle project);
/* Saves the mix, remembers its duration and songs, and destroys it; a running export of it
   ends as an abort. Without `force`, the project the mix player holds stays loaded; with it,
   the player is left without a mix first. */
KELVO_API void mixProject_unloadMix (ProjectHandle project, bool force);
/* The project takes the name; its file and folder follow (numbered when taken) and the file
   is rewritten 500 ms later. NULL does nothing. */
KELVO_API void mixProject_renameTo (ProjectHandle project, const char* name);
