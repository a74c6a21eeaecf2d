#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/SongRowsView.h"
#include "ui/bridge/PlaylistListController.h"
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

/** The decks panel's song list, shown on a song table: the decks playlist's songs as a
    playlist list computes them, rebuilt whenever the decks selection changes.

    After the first frame it registers its list under "decks_playlist" for drag auto-scroll
    (a live list already there keeps the key until it goes; then this one takes over). It
    empties the decks selection when the library selection or the mix editor's selection
    changes, and answers the panel's reveal request: when the request names a row of this list
    it is reset to none and the list scrolls by the least amount that shows the row whole. It
    ends in teardown order, removing only its own registration.

    GUI thread; everything it is given outlives it. */
class DecksListController
{
public:
    static constexpr const char* scrollKey = "decks_playlist";

    struct Services
    {
        MusicLibraryService& library;
        PlaylistLibraryService& playlists;
        ShownSongsHolder& holder;
        SongListSelection& librarySelection;
        SongListSelection& decksSelection;
        /** The mix editor's selection notices. */
        kit::Notifier& editorSelection;
        kit::DragAutoScrollRegistry& registry;
    };

    DecksListController (Services services, Handle<PlaylistHandle> decksPlaylist, kit::Value<QString>& searchText,
                         kit::Value<std::optional<std::int64_t>>& revealRequest, SongRowsView& list);
    ~DecksListController();

    const ShownSongsHolder::Songs& shownSongs() const noexcept { return songs->shownSongs(); }
    void end();

private:
    void refresh();
    void answerReveal();

    Services services;
    kit::Value<std::optional<std::int64_t>>& revealRequest;
    SongRowsView& list;
    QObject owner;
    std::uint64_t frameKey;
    std::unique_ptr<PlaylistListController> songs;
};
} // namespace bridge
