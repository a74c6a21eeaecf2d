#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/SongSources.h"

namespace bridge
{
class MusicLibraryService;
class PlaylistLibraryService;

// The songs a list starts from, before the category filter and the search. GUI thread; the
// services outlive the lists.

/** Every song of the music library, in library order, read as the list is read. */
SongList libraryCandidates (MusicLibraryService& library);

/** The playlist's songs in playlist order, then, song by song in the same order, each song's
    stems in the order bass, drums, vocals, other (those it has); read once, when called. The
    empty list for no playlist. */
SongList playlistCandidates (PlaylistLibraryService& playlists, Handle<PlaylistHandle> playlist);

/** The candidates that the library's chosen category accepts, in order. */
SongList categoryFiltered (MusicLibraryService& library, const SongList& candidates);
} // namespace bridge
