/*
 * Builds the song lists that views read and the test that narrows the library to its chosen
 * category. A list is made from a count function and a record function, both of which ask the
 * service when they are called. `shownSongs` picks the source and sends only the library through
 * the category filter; explicit songs and playlists are shown unfiltered. The filter gets its test
 * from `categoryTest`, which relies on the engine's answers about samples, stems and files.
 */
#include "ui/bridge/SongSources.h"

#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"

#include <algorithm>
#include <array>

namespace bridge
{
namespace
{
    // Turns a record that names no song into an empty optional, as can happen when the library
    // shrinks after its count was read.
    std::optional<SongRecord> namingSong (SongRecord record)
    {
        if (! record.namesSong || record.song.isNull())
            return std::nullopt;
        return record;
    }
} // namespace

SongList librarySongs (MusicLibraryService& library)
{
    return SongList ([&library] { return library.numberOfSongs(); },
                     [&library] (std::int64_t i) { return namingSong (library.songInfo (i)); });
}

SongList playlistSongs (PlaylistLibraryService& playlists, Handle<PlaylistHandle> playlist)
{
    if (playlist.isNull())
        return {};
    // The handle is captured by value and the service by reference, so the list may outlive the
    // caller's variable but not the service.
    return SongList ([&playlists, playlist] { return playlists.nrOfSongs (playlist); },
                     [&playlists, playlist] (std::int64_t i) { return namingSong (playlists.song (playlist, i)); });
}

QString playlistName (PlaylistLibraryService& playlists, Handle<PlaylistHandle> playlist)
{
    return playlists.name (playlist);
}

SongRecord songAt (MusicLibraryService& library, std::int64_t index)
{
    return library.songInfo (index);
}

bool existsOnDisk (const SongRecord& song)
{
    return MIXWELL_ENGINE (songInfo_existsOnDisk) (song.song);
}

bool isSample (const SongRecord& song)
{
    return MIXWELL_ENGINE (songInfo_isSample) (song.song);
}

std::vector<SongRecord> stemsOf (const SongRecord& song)
{
    // This array, not the numeric values of the kinds, fixes the order of the result.
    static constexpr std::array kinds { StemKind::bass, StemKind::drums, StemKind::vocals, StemKind::other };
    std::vector<SongRecord> stems;
    for (const auto kind : kinds)
    {
        auto stem = SongRecord::fromInfo (MIXWELL_ENGINE (songInfo_stem) (song.song, static_cast<std::uint8_t> (kind)));
        if (stem.namesSong && ! stem.song.isNull())
            stems.push_back (std::move (stem));
    }
    return stems;
}

SongList::Predicate categoryTest (const LibrarySongFilter::Choice& choice)
{
    // The flags are tested in this order and the first one set decides; with none set, every song
    // that is not a stem passes.
    if (choice.stemsOfSong)
    {
        // Without a source song the test accepts nothing, instead of falling through to the
        // default category.
        if (! choice.stemsOfSongSource.has_value())
            return [] (const SongRecord&) { return false; };
        std::vector<Handle<SongHandle>> stems;
        for (const auto& stem : stemsOf (*choice.stemsOfSongSource))
            stems.push_back (stem.song);
        // The handles move into the test, so each song costs at most four comparisons and no
        // further engine call.
        return [stems = std::move (stems)] (const SongRecord& song) {
            return std::find (stems.begin(), stems.end(), song.song) != stems.end();
        };
    }
    if (choice.stemsOfKind)
        return [kind = choice.stemsOfKindValue] (const SongRecord& song) {
            return kind.has_value() && stemKind (song) == kind;
        };
    if (choice.samples)
        return [] (const SongRecord& song) { return isSample (song) || isStem (song); };
    if (choice.music)
        return [] (const SongRecord& song) { return ! isSample (song); };
    if (choice.missing)
        return [] (const SongRecord& song) { return ! existsOnDisk (song); };
    return [] (const SongRecord& song) { return ! isStem (song); };
}

SongList filterByCategory (MusicLibraryService& library, const SongList& songs)
{
    return songs.filtered (SongList::PreparePredicate ([&library] { return categoryTest (library.songFilter.choice()); }));
}

SongList shownSongs (const SongListSource& source, MusicLibraryService& library, PlaylistLibraryService& playlists)
{
    // An explicit list that is set but empty still wins and shows no songs.
    if (source.explicitSongs.has_value())
        return SongList::of (*source.explicitSongs);
    if (! source.shownPlaylist.isNull())
        return playlistSongs (playlists, source.shownPlaylist);
    return filterByCategory (library, librarySongs (library));
}

SongList shownSongs (const SongListSource& source)
{
    auto* bridge = AudioEngineBridge::existing();
    // Explicit songs need no service, so they can be listed without a bridge.
    if (bridge == nullptr)
        return source.explicitSongs.has_value() ? SongList::of (*source.explicitSongs) : SongList {};
    return shownSongs (source, bridge->musicLibraryService(), bridge->playlistLibraryService());
}
} // namespace bridge
