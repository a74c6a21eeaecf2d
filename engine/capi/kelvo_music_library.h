#pragma once

/* The engine's music library: the imported songs, the import queue and its results, the
   analysis queue, removal, reordering and sorting of songs, the tag rescan, saving and the
   completion of file relocations.

   Threads: every function runs on the registered UI thread between engine start and stop,
   except musicLibrary_refreshExistsOnDisk, which the UI's refresh worker calls on its own
   thread in chunks. Indexes are not validated: callers pass indexes below the matching count.
   Functions taking a SongInfo use only its song field. */

#include "engine/capi/kelvo_export.h"
#include "engine/capi/kelvo_handles.h"
#include "engine/capi/kelvo_song_info.h"

#include <stdbool.h>
#include <stdint.h>

/* Sort key codes of musicLibrary_sort and playlist_sort; direction 0 is ascending, any other
   value descending. Any other key code does nothing. */
enum
{
    SONG_SORT_TITLE = 0,
    SONG_SORT_ARTIST = 1,
    SONG_SORT_DURATION = 2,
    SONG_SORT_TEMPO = 3,
    SONG_SORT_KEY = 4
};

KELVO_API int64_t musicLibrary_numberOfSongs (void);
KELVO_API SongInfo musicLibrary_songInfo (int64_t index);
/* The song of the library (imported first, then removed) at an absolute path, else the zero
   record; a relative path names no song. */
KELVO_API SongInfo musicLibrary_findSongInfoByPath (const char* path);

/* Queues an absolute path for the next import; NULL does nothing, a relative path is refused
   with an error line. */
KELVO_API void musicLibrary_queueToImportUserAudioFile (const char* path);
/* Imports the queue: new songs are queued for analysis; songs the library knows and files it
   could not take are listed below; the change is notified. */
KELVO_API void musicLibrary_beginImportingQueuedFiles (void);

KELVO_API int64_t musicLibrary_numberOfAlreadyImportedSongs (void);
KELVO_API SongInfo musicLibrary_alreadyImportedSong (int64_t index);
KELVO_API void musicLibrary_clearAlreadyImportedSongs (void);
KELVO_API int64_t musicLibrary_numberOfFilesThatCouldNotBeImported (void);
/* Borrowed full path, valid until the list is cleared. */
KELVO_API const char* musicLibrary_fileThatCouldNotBeImported (int64_t index);
KELVO_API void musicLibrary_clearFilesThatCouldNotBeImported (void);

/* Jobs waiting and running; 0 before the first job and after a cancel of all until the next. */
KELVO_API int64_t musicLibrary_numberOfSongsQueuedForAnalysis (void);
/* Moves the song's job to the front unless it runs, is first or is the only one. */
KELVO_API void musicLibrary_moveFileToFrontOfAnalysisQueue (SongInfo song);
/* Marks the song aborted and drops or stops its job without waiting; notifies. */
KELVO_API void musicLibrary_abortAnalysisOf (SongInfo song);
/* Drops or stops every job, then removes the songs aborted before their analysis; notifies. */
KELVO_API void musicLibrary_cancelAndRemoveAllFilesQueuedForAnalysis (void);

/* Moves songs from the imported list to the removed list; saves later and notifies. */
KELVO_API void musicLibrary_removeUserImportedSong (SongInfo song);
KELVO_API void musicLibrary_removeUserImportedSongs (const SongHandle* songs, int32_t count);
/* Moves the given songs, in the given order, just before (or after) the target, or to the end
   when the target is not imported; a target among them changes nothing. Saves and notifies. */
KELVO_API void musicLibrary_reorderSongs (const SongHandle* songs, int32_t count, SongInfo target, bool after);
/* Stable sort by a key code; notifies; the order is stored with the next save. */
KELVO_API void musicLibrary_sort (int32_t keyCode, uint8_t direction);

/* Looks at the disk for the imported songs [first, first + count) and returns how many of them
   changed their on-disk state since it was last taken. Any thread (the refresh worker). */
KELVO_API int64_t musicLibrary_refreshExistsOnDisk (int64_t firstIndex, int64_t count);
/* Reads the tags of every imported song again; saves later. */
KELVO_API void musicLibrary_rescanTags (void);
/* Writes the library file: the songs as they are now, on disk when the call returns. */
KELVO_API void musicLibrary_saveToDisk (void);
/* Applies the relocations recorded by songInfo_relocateFile to every mix project, saves every
   playlist, forgets the relocations and writes the library file before it returns. */
KELVO_API void musicLibrary_completeFileRelocation (void);
