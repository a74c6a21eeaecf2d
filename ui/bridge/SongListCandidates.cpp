/*
 * Gathers the songs that a list shows before searching, from the library or from one playlist, and
 * applies the category filter.
 */
#include "ui/bridge/SongListCandidates.h"

#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"

#include <vector>

namespace bridge
{
SongList libraryCandidates (MusicLibraryService& library)
{
    return librarySongs (library);
}

SongList playlistCandidates (PlaylistLibraryService& playlists, Handle<PlaylistHandle> playlist)
{
    auto songs = playlistSongs (playlists, playlist).toVector();
    // A separate copy, because appending stems to the vector being looped over could invalidate
    // the loop's iterators and would visit the stems as songs.
    std::vector<SongRecord> candidates = songs;
    for (const auto& song : songs)
        for (auto& stem : stemsOf (song))
            candidates.push_back (std::move (stem));
    return SongList::of (std::move (candidates));
}

SongList categoryFiltered (MusicLibraryService& library, const SongList& candidates)
{
    return filterByCategory (library, candidates);
}
} // namespace bridge
