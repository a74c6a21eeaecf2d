/*
 * Builds a SongListController configuration for one playlist and adds what a playlist needs on
 * top: a listener for content changes, the engine callback held while the list is shown, and the
 * view's own resources. Reconfiguring builds the whole configuration afresh and passes it to the
 * same list.
 */
#include "ui/bridge/PlaylistListController.h"

#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/SongListCandidates.h"

#include <QDebug>

namespace bridge
{
PlaylistListController::PlaylistListController (MusicLibraryService& libraryToUse, PlaylistLibraryService& playlistsToUse,
                                                ShownSongsHolder& holder, Kind listKind, Config config,
                                                std::function<void()> rebuild, kit::ViewScope::Config extra)
    : library (libraryToUse), playlists (playlistsToUse), kind (listKind), shown (config), viewResources (std::move (extra))
{
    // Made in the body, once the members that listConfig reads are set.
    list = std::make_unique<SongListController> (library, holder, listConfig (config), std::move (rebuild));
}

SongListController::Config PlaylistListController::listConfig (const Config& config)
{
    using kit::ViewScope;
    SongListController::Config result;
    result.searchText = config.searchText;
    // Function objects cannot be compared, so the playlist's pointer goes along to tell one source
    // from another; the callback binding below carries it too.
    result.candidatesSource = config.playlist.get();
    const auto playlist = config.playlist;
    result.candidates = [this, playlist] { return playlistCandidates (playlists, playlist); };
    if (kind == Kind::playlistView)
        result.searchChanged = [] { qDebug().noquote() << "searchUpdated in PlaylistView"; };
    result.extra.push_back (ViewScope::listening ("playlistContent", playlists.playlistContentChanged, [this] { list->recompute(); }));
    result.extra.push_back ({ "playlistCallback", ViewScope::Stage::subscriptions, playlist.get(),
                              [this, playlist]() -> ViewScope::Release {
                                  // Without a playlist nothing is assigned and there is nothing to
                                  // release. Otherwise the release clears whatever the
                                  // subscription holds at that moment, so it has to run before the
                                  // next playlist is assigned.
                                  if (playlist.isNull())
                                      return {};
                                  subscription.assign (playlist);
                                  return [this] { subscription.clear(); };
                              } });
    for (const auto& binding : viewResources)
        result.extra.push_back (binding);
    return result;
}

void PlaylistListController::reconfigure (Config config)
{
    shown = config;
    list->reconfigure (listConfig (config));
}
} // namespace bridge
