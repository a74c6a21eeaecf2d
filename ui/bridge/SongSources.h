#pragma once

#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/GeneratedList.h"
#include "ui/bridge/Handle.h"
#include "ui/bridge/LibrarySongFilter.h"
#include "ui/bridge/SongRecord.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace bridge
{
class MusicLibraryService;
class PlaylistLibraryService;

// The songs of the library and of playlists as the song lists, their selections and the
// category bar read them: generated lists that fetch each record from the engine when it is read
// and read the count again on every read, so a list kept across a removal yields the songs that
// remain and never a record naming nothing. GUI thread; the services must outlive the lists.

using SongList = GeneratedList<SongRecord>;

/** What a song list shows: its explicit songs when set, else the shown playlist's, else the
    library's songs of the chosen category. */
struct SongListSource
{
    std::optional<std::vector<SongRecord>> explicitSongs;
    Handle<PlaylistHandle> shownPlaylist;
};

/** Every song of the music library, in its order. */
SongList librarySongs (MusicLibraryService& library);
/** The songs of the playlist, in its order (stems are not added). */
SongList playlistSongs (PlaylistLibraryService& playlists, Handle<PlaylistHandle> playlist);
QString playlistName (PlaylistLibraryService& playlists, Handle<PlaylistHandle> playlist);
SongRecord songAt (MusicLibraryService& library, std::int64_t index);

/** The songs, in order, that the library's chosen category accepts, tested as they are read with
    the category chosen when each read begins. */
SongList filterByCategory (MusicLibraryService& library, const SongList& songs);

/** The songs the source shows; no word search is applied here. */
SongList shownSongs (const SongListSource& source, MusicLibraryService& library, PlaylistLibraryService& playlists);
/** As above, with the bridge's services; the empty list before the bridge has started. */
SongList shownSongs (const SongListSource& source);

/** The category test for one pass over a list: the stems of a "stems of" song are read once,
    when the test is made; the rest per song, a stem's kind only of a stem. */
SongList::Predicate categoryTest (const LibrarySongFilter::Choice& choice);

bool existsOnDisk (const SongRecord& song);
bool isSample (const SongRecord& song);
/** The song's stems in the order bass, drums, vocals, other, those that exist. */
std::vector<SongRecord> stemsOf (const SongRecord& song);
} // namespace bridge
