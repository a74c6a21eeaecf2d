/*
 * Connects a PlaylistListController, which supplies the songs, to the view that draws them. The
 * constructor collects the listeners and registrations as scope entries, each with its release
 * where it has one, and hands them to that controller. Changes in the songs or the decks selection
 * lead to refresh(), and a reveal request leads to answerReveal().
 */
#include "ui/bridge/DecksListController.h"

#include "toolkit/FrameClock.h"
#include "ui/bridge/SelectionExclusivity.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/kit/DragAutoScrollRegistry.h"

#include <QAbstractScrollArea>

namespace bridge
{
DecksListController::DecksListController (Services servicesToUse, Handle<PlaylistHandle> decksPlaylist, kit::Value<QString>& searchText,
                                          kit::Value<std::optional<std::int64_t>>& reveal, SongRowsView& shownList)
    : services (servicesToUse), revealRequest (reveal), list (shownList), frameKey (toolkit::FrameClock::nextKey())
{
    using kit::ViewScope;
    auto config = SelectionExclusivity::decksPanel (services.decksSelection, services.librarySelection, services.editorSelection,
                                                    [this] { refresh(); });
    config.push_back (ViewScope::listening ("decksSelection", services.decksSelection, [this] { refresh(); }));
    config.push_back (ViewScope::listening ("revealRequest", revealRequest, [this] { answerReveal(); }));
    config.push_back ({ "scrollArea", ViewScope::Stage::scrollAreas, &list.scrollArea(), [this]() -> ViewScope::Release {
                           // Registered and unregistered under the same scrollKey and owner, so
                           // the release takes out this controller's own entry.
                           services.registry.registerArea (scrollKey, owner, list.scrollArea(), kit::EdgeAutoScroller::Direction::down);
                           return [this] { services.registry.unregisterArea (scrollKey, owner); };
                       } });
    config.push_back ({ "firstFrame", ViewScope::Stage::timers, nullptr, [this]() -> ViewScope::Release {
                           toolkit::FrameClock::shared().requestFrame (frameKey, [this] { songs->registerScrollAreas(); });
                           // The key is copied into the release, so cancelling the frame does not
                           // read the controller.
                           return [key = frameKey] { toolkit::FrameClock::shared().cancelFrame (key); };
                       } });
    songs = std::make_unique<PlaylistListController> (services.library, services.playlists, services.holder,
                                                      PlaylistListController::Kind::panel,
                                                      PlaylistListController::Config { decksPlaylist, &searchText }, [this] { refresh(); },
                                                      std::move (config));
    // Callbacks that arrive while songs is still being constructed find it null and draw nothing,
    // so the first drawing is done here.
    refresh();
}

DecksListController::~DecksListController()
{
    end();
}

void DecksListController::end()
{
    if (songs != nullptr)
        songs->end();
}

void DecksListController::refresh()
{
    if (songs != nullptr && songs->shownSongs() != nullptr)
        list.showSongs (*songs->shownSongs(), services.decksSelection);
}

void DecksListController::answerReveal()
{
    const auto row = revealRequest.get();
    // With 5 songs shown, rows 0 to 4 go on; -1, 5 or a list not yet there leaves the request as
    // it is.
    if (! row.has_value() || *row < 0 || songs->shownSongs() == nullptr || *row >= static_cast<std::int64_t> (songs->shownSongs()->size()))
        return;
    // Cleared before the view moves, so one request reveals once; if clearing calls this listener
    // again, the empty value returns at the check above.
    revealRequest.set (std::nullopt);
    list.revealRow (static_cast<int> (*row));
}
} // namespace bridge
