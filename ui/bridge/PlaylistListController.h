#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/PlaylistSubscription.h"
#include "ui/bridge/SongListController.h"

#include <QString>

#include <functional>
#include <memory>

namespace bridge
{
class MusicLibraryService;
class PlaylistLibraryService;

/** A playlist's song list: the playlist's songs and then their stems, filtered and searched as
    every song list is, recomputed also on every change of the shown playlist (the view assigns
    the engine's playlist callback under its own key while it shows it) and when it is given
    another playlist or another search text.

    The full-size playlist view writes "searchUpdated in PlaylistView" to the debug log on each
    change of its search text, before recomputing; the panel's list does not.

    GUI thread; the services, the holder and the search text outlive it. */
class PlaylistListController
{
public:
    struct Config
    {
        Handle<PlaylistHandle> playlist;
        kit::Value<QString>* searchText = nullptr;
    };

    enum class Kind
    {
        playlistView,
        panel
    };

    /** `extra`: the view's own resources, held and let go of with the list's. */
    PlaylistListController (MusicLibraryService& library, PlaylistLibraryService& playlists, ShownSongsHolder& holder, Kind kind,
                            Config config, std::function<void()> rebuild, kit::ViewScope::Config extra = {});

    /** Another playlist assigns the callback again and recomputes; another search text moves the
        listener. The same configuration does nothing. */
    void reconfigure (Config config);

    const ShownSongsHolder::Songs& shownSongs() const noexcept { return list->shownSongs(); }
    Handle<PlaylistHandle> playlist() const noexcept { return shown.playlist; }
    const std::string& callbackKey() const noexcept { return subscription.key(); }

    /** Takes the scroll areas of `extra` (after the view's first frame). */
    void registerScrollAreas() { list->registerScrollAreas(); }

    /** Ends the list: listeners, then the playlist callback, then the holder's field. */
    void end() { list->end(); }

private:
    SongListController::Config listConfig (const Config& config);

    MusicLibraryService& library;
    PlaylistLibraryService& playlists;
    Kind kind;
    Config shown;
    kit::ViewScope::Config viewResources;
    PlaylistSubscription subscription;
    std::unique_ptr<SongListController> list;
};
} // namespace bridge
