#pragma once

#include "ui/bridge/SongListController.h"
#include "ui/bridge/SongRowsView.h"
#include "ui/kit/Value.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace kit
{
class DragAutoScrollRegistry;
}

namespace bridge
{
class MusicLibraryService;
class PlaylistLibraryService;
class SongListSelection;

/** The music library view's list of songs, shown on the song table.

    At start it clamps the selected playlist index to the playlists there are, makes the library
    selection show that playlist (or the whole library) with no songs selected, computes its
    songs (the library's, filtered and searched, as every song list) and, after the first frame,
    registers its list under "music_library" for drag auto-scroll. While it lives it follows the
    index (showing the playlist again), empties the library selection when the decks selection
    changes, and scrolls a revealed song's row into sight. It ends in teardown order (the
    listeners, its own registration, the holder's field, the pending frame), and a list that
    replaces a live one under the key takes over when that one goes.

    GUI thread; everything it is given outlives it. */
class LibraryListController
{
public:
    static constexpr const char* scrollKey = "music_library";

    struct Services
    {
        MusicLibraryService& library;
        PlaylistLibraryService& playlists;
        ShownSongsHolder& holder;
        SongListSelection& librarySelection;
        SongListSelection& decksSelection;
        kit::DragAutoScrollRegistry& registry;
    };

    LibraryListController (Services services, kit::Value<std::optional<std::int64_t>>& selectedPlaylistIndex,
                           kit::Value<QString>& searchText, SongRowsView& list);
    ~LibraryListController();

    /** The index as start-up leaves it: none stays none; none without playlists (or for a
        negative index, which names none); at most the last playlist. */
    static std::optional<std::int64_t> clampedPlaylistIndex (std::optional<std::int64_t> index, std::int64_t playlistCount);

    const ShownSongsHolder::Songs& shownSongs() const noexcept { return songs->shownSongs(); }
    void end();

private:
    void showSelectedPlaylist();
    void refresh();
    void revealSong();

    Services services;
    kit::Value<std::optional<std::int64_t>>& selectedPlaylistIndex;
    SongRowsView& list;
    QObject owner;
    std::uint64_t frameKey;
    std::unique_ptr<SongListController> songs;
};
} // namespace bridge
