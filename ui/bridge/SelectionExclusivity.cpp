/*
 * Builds the listenings that empty one view's selection when another selection sends a notice. The
 * library and decks rules share one helper, which empties a song selection; the canvas rule
 * instead calls back into the editor and first checks that a song is selected. The functions only
 * return configurations, and nothing is listened to until a view's scope takes them.
 */
#include "ui/bridge/SelectionExclusivity.h"

#include "ui/bridge/SongListSelection.h"

#include <memory>
#include <utility>

namespace bridge
{
namespace
{
    using kit::ViewScope;

    // Empties the selection without a notice; the owning view refreshes when it held a song.
    std::function<void()> emptying (SongListSelection& selection, std::shared_ptr<std::function<void()>> refresh)
    {
        // The selection is captured by reference and must outlive the listening; the refresh is
        // shared, so the decks panel's two listenings use one function object.
        return [&selection, refresh] {
            // An anchor left without selected songs still counts as something to empty.
            if (selection.selectedSongs().empty() && ! selection.anchorSong().has_value())
                return;
            // A notice here would reach the other views' rules and could empty the selection the
            // user has just made.
            selection.clearSelection (false);
            if (*refresh)
                (*refresh)();
        };
    }
} // namespace

ViewScope::Config SelectionExclusivity::libraryView (SongListSelection& library, SongListSelection& decks, std::function<void()> refresh)
{
    auto shared = std::make_shared<std::function<void()>> (std::move (refresh));
    return { ViewScope::listening ("exclusivity.decks", decks, emptying (library, shared)) };
}

ViewScope::Config SelectionExclusivity::decksPanel (SongListSelection& decks, SongListSelection& library, kit::Notifier& editorSelection,
                                                    std::function<void()> refresh)
{
    auto shared = std::make_shared<std::function<void()>> (std::move (refresh));
    return { ViewScope::listening ("exclusivity.library", library, emptying (decks, shared)),
             ViewScope::listening ("exclusivity.editor", editorSelection, emptying (decks, shared)) };
}

ViewScope::Config SelectionExclusivity::canvas (SongListSelection* library, SongListSelection* decks,
                                                std::function<bool()> emptyEditorSelection, std::function<void()> refresh)
{
    const auto holdsSongs = [] (const SongListSelection* selection) { return selection != nullptr && ! selection->selectedSongs().empty(); };
    auto rule = [library, decks, holdsSongs, empty = std::move (emptyEditorSelection), refresh = std::move (refresh)] {
        // A notice is also sent when a selection becomes empty; without this test, deselecting
        // songs would empty the editor's selection too.
        if (! holdsSongs (library) && ! holdsSongs (decks))
            return;
        // empty() has to run first, as it does the emptying and its result decides whether a
        // refresh is needed.
        if (empty() && refresh)
            refresh();
    };
    ViewScope::Config config;
    if (library != nullptr)
        config.push_back (ViewScope::listening ("exclusivity.library", *library, rule));
    if (decks != nullptr)
        config.push_back (ViewScope::listening ("exclusivity.decks", *decks, rule));
    return config;
}
} // namespace bridge
