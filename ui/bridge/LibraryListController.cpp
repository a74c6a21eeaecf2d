/*
 * Keeps the song table in step with the chosen playlist, the search text and the library
 * selection. The constructor settles the playlist first, then hands its listeners, its scroll area
 * and its first-frame request to a SongListController as entries that carry their own release.
 * That object computes the songs, and refresh passes them to the table.
 */
#include "ui/bridge/LibraryListController.h"

#include "toolkit/FrameClock.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/SelectionExclusivity.h"
#include "ui/bridge/SongListCandidates.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/kit/DragAutoScrollRegistry.h"

#include <QAbstractScrollArea>

namespace bridge
{
LibraryListController::LibraryListController (Services servicesToUse, kit::Value<std::optional<std::int64_t>>& index,
                                              kit::Value<QString>& searchText, SongRowsView& shownList)
    : services (servicesToUse), selectedPlaylistIndex (index), list (shownList), frameKey (toolkit::FrameClock::nextKey())
{
    using kit::ViewScope;
    // Set before this controller listens to the index, so the clamping does not call
    // showSelectedPlaylist; the next line does that by hand.
    selectedPlaylistIndex.set (clampedPlaylistIndex (selectedPlaylistIndex.get(), services.playlists.nrOfPlaylists()));
    showSelectedPlaylist();

    SongListController::Config config;
    config.searchText = &searchText;
    config.candidates = [this] { return libraryCandidates (services.library); };
    config.extra.push_back (ViewScope::listening ("selectedPlaylistIndex", selectedPlaylistIndex, [this] { showSelectedPlaylist(); }));
    for (auto& rule : SelectionExclusivity::libraryView (services.librarySelection, services.decksSelection, [this] { refresh(); }))
        config.extra.push_back (std::move (rule));
    config.extra.push_back (ViewScope::listening ("revealSong", services.librarySelection.revealSong, [this] { revealSong(); }));
    config.extra.push_back ({ "scrollArea", ViewScope::Stage::scrollAreas, &list.scrollArea(), [this]() -> ViewScope::Release {
                                 // Registered and released with owner as well as the key, so this
                                 // list takes back its own entry and not one that another list
                                 // made under the same key.
                                 services.registry.registerArea (scrollKey, owner, list.scrollArea(), kit::EdgeAutoScroller::Direction::down);
                                 return [this] { services.registry.unregisterArea (scrollKey, owner); };
                             } });
    config.extra.push_back ({ "firstFrame", ViewScope::Stage::timers, nullptr, [this]() -> ViewScope::Release {
                                 // The callback reads songs, so it must not outlive the
                                 // controller: the release cancels a frame that is still pending.
                                 toolkit::FrameClock::shared().requestFrame (frameKey, [this] { songs->registerScrollAreas(); });
                                 return [key = frameKey] { toolkit::FrameClock::shared().cancelFrame (key); };
                             } });
    config.extra.push_back (ViewScope::listening ("librarySelection", services.librarySelection, [this] { refresh(); }));
    songs = std::make_unique<SongListController> (services.library, services.holder, std::move (config), [this] { refresh(); });
    refresh();
}

LibraryListController::~LibraryListController()
{
    end();
}

void LibraryListController::end()
{
    if (songs != nullptr)
        songs->end();
}

// With 3 playlists, 7 becomes 2, 2 stays 2 and -1 becomes none.
std::optional<std::int64_t> LibraryListController::clampedPlaylistIndex (std::optional<std::int64_t> index, std::int64_t playlistCount)
{
    if (! index.has_value())
        return std::nullopt;
    if (playlistCount <= 0 || *index < 0)
        return std::nullopt;
    if (*index >= playlistCount)
        return playlistCount - 1;
    return index;
}

void LibraryListController::showSelectedPlaylist()
{
    auto& selection = services.librarySelection;
    const auto index = selectedPlaylistIndex.get();
    // The range is tested again because the clamping is done only at start-up. An index past the
    // end shows the whole library here, not the last playlist.
    const auto playlist = index.has_value() && *index >= 0 && *index < services.playlists.nrOfPlaylists()
                              ? services.playlists.playlist (*index)
                              : Handle<PlaylistHandle> {};
    // Compared before setShownPlaylist replaces the old value.
    const bool changed = selection.source().shownPlaylist != playlist;
    selection.setShownPlaylist (playlist);
    // Its listeners must read the new source even when nothing was selected.
    if (changed || ! selection.selectedSongs().empty())
        selection.clearSelection (true);
}

void LibraryListController::refresh()
{
    // The first computation runs before the controller exists; the constructor shows it after.
    if (songs != nullptr && songs->shownSongs() != nullptr)
        list.showSongs (*songs->shownSongs(), services.librarySelection);
}

void LibraryListController::revealSong()
{
    const auto& song = services.librarySelection.revealSong.song();
    const auto& shown = songs->shownSongs();
    if (! song.has_value() || shown == nullptr)
        return;
    // Songs are matched by handle and the first row found wins; a song that the filter or search
    // leaves out scrolls nothing.
    for (std::size_t row = 0; row < shown->size(); ++row)
        if ((*shown)[row].song == song->song)
            return list.revealRow (static_cast<int> (row));
}
} // namespace bridge
