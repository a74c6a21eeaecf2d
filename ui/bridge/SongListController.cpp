/*
 * Keeps a list of shown songs current: each notice leads to recompute(), which filters and
 * searches the candidates, publishes the result in the shared holder and then rebuilds the view.
 * The scope owns the listenings, so ending it stops all updates.
 */
#include "ui/bridge/SongListController.h"

#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/SongListCandidates.h"
#include "ui/bridge/SongSearch.h"

#include <utility>

namespace bridge
{
SongListController::SongListController (MusicLibraryService& libraryToUse, ShownSongsHolder& sharedHolder, Config config,
                                        std::function<void()> rebuildView)
    : library (libraryToUse), holder (sharedHolder), rebuild (std::move (rebuildView))
{
    // The bindings are made before the move because they read the configuration's search text,
    // which must not be null, and take its extra resources.
    scope.reconfigure (bindings (config));
    current = std::move (config);
    recompute();
}

SongListController::~SongListController()
{
    end();
}

kit::ViewScope::Config SongListController::bindings (Config& config)
{
    using kit::ViewScope;
    ViewScope::Config all {
        ViewScope::listening ("library", library.libraryChanged, [this] { recompute(); }),
        ViewScope::listening ("searchText", *config.searchText,
                              [this] {
                                  if (current.searchChanged)
                                      current.searchChanged();
                                  recompute();
                              }),
        ViewScope::listening ("shownSongsHolder", holder, [this] { recompute(); }),
        { "shownSongsBackReference", ViewScope::Stage::backReferences, &holder,
          [this]() -> ViewScope::Release { return [this] { holder.clearIfHolding (shown); }; } },
    };
    for (auto& binding : config.extra)
        all.push_back (std::move (binding));
    // The moved bindings now belong to the scope; the stored configuration keeps no empty
    // leftovers.
    config.extra.clear();
    return all;
}

void SongListController::reconfigure (Config config)
{
    if (scope.ended())
        return;
    // Compared by pointer while `current` still has the old values. A new candidates function
    // alone does not recompute, so a new origin needs a new candidatesSource.
    const bool changed = config.searchText != current.searchText || config.candidatesSource != current.candidatesSource;
    scope.reconfigure (bindings (config));
    current = std::move (config);
    if (changed)
        recompute();
}

void SongListController::recompute()
{
    // After the end a late call must not write a list into the holder again.
    if (scope.ended())
        return;
    const auto candidates = current.candidates ? current.candidates() : SongList {};
    shown = std::make_shared<const std::vector<SongRecord>> (searchSongs (categoryFiltered (library, candidates), current.searchText->get()));
    // Published before the rebuild, so a view that reads the holder while rebuilding finds the new
    // list.
    holder.setShownSongs (shown);
    if (rebuild)
        rebuild();
}
} // namespace bridge
