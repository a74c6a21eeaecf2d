#pragma once

/* The engine's playlist library and its playlists: listing, creating and removing playlists,
   renaming them, adding, removing, reordering and sorting their songs.

   Threads: every function runs on the registered UI thread between engine start and stop.
   Indexes are not validated: callers pass indexes below the matching count. A playlist handle
   is borrowed and stays valid until the playlist is removed. Functions taking a SongInfo use
   only its song field; sort key codes are those of musicLibrary_sort. */

#include "engine/capi/kelvo_export.h"
#include "engine/capi/kelvo_handles.h"
#include "engine/capi/kelvo_song_info.h"

#include <stdbool.h>
#include <stdint.h>

KELVO_API int64_t playlistLibrary_nrOfPlaylists (void);
KELVO_API PlaylistHandle playlistLibrary_playlist (int64_t index);
/* Appends "My Playlist #n+1" (n playlists before), saves it as a new file and notifies. */
KELVO_API void playlistLibrary_createNewPlaylist (void);
/* Deletes the playlist's file and the playlist (its handle goes invalid); notifies. */
KELVO_API void playlistLibrary_removePlaylist (int32_t index);

/* Borrowed view of the name (UTF-8), valid until the next rename. */
KELVO_API const char* playlist_name (PlaylistHandle playlist);
/* NULL does nothing. The file keeps its name; saves later and notifies. */
KELVO_API void playlist_changeName (PlaylistHandle playlist, const char* name);
KELVO_API int64_t playlist_nrOfSongs (PlaylistHandle playlist);
KELVO_API SongInfo playlist_song (PlaylistHandle playlist, int32_t index);
/* Appends a song of the music library unless it is listed already; saves later and, with
   notify, notifies (also when nothing was appended). */
KELVO_API void playlist_addSong (PlaylistHandle playlist, SongInfo song, bool notify);
KELVO_API void playlist_addSongFromUserMusicLibrary (PlaylistHandle playlist, int64_t index, bool notify);
KELVO_API void playlist_removeSong (PlaylistHandle playlist, int32_t index);
KELVO_API void playlist_removeSongs (PlaylistHandle playlist, const SongHandle* songs, int32_t count);
/* As musicLibrary_reorderSongs, on the playlist's songs. */
KELVO_API void playlist_reorderSongs (PlaylistHandle playlist, const SongHandle* songs, int32_t count, SongInfo target, bool after);
/* Stable sort by a key code; notifies; the order is stored with the next save. */
KELVO_API void playlist_sort (PlaylistHandle playlist, int32_t keyCode, uint8_t direction);
