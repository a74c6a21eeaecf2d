#pragma once

#include "ui/kit/Notifier.h"
#include "ui/kit/ViewScope.h"

#include <functional>

namespace bridge
{
class SongListSelection;

/** The rules by which a new selection in one of the window's three selections (library songs,
    decks playlist songs, mix editor items) empties the others, as the listenings of the view
    that owns each emptied selection:

    - the library view: a notice of the decks selection empties the library selection;
    - the decks panel: a notice of the library selection or of the mix editor's empties the decks
      selection;
    - the mix editor canvas: a notice of the library or the decks selection while either holds a
      song ends a pending clip gesture and empties the editor's selection.

    Every emptying is silent, so none sets off another rule; as nobody else is told, the view
    that emptied its selection refreshes itself (only when there was something to empty). Held
    in the view's scope; GUI thread; the selections outlive the bindings. */
class SelectionExclusivity
{
public:
    static kit::ViewScope::Config libraryView (SongListSelection& library, SongListSelection& decks, std::function<void()> refresh);

    static kit::ViewScope::Config decksPanel (SongListSelection& decks, SongListSelection& library, kit::Notifier& editorSelection,
                                              std::function<void()> refresh);

    /** `emptyEditorSelection` ends the pending clip gesture and empties the editor's selection
        without telling its listeners; it returns whether anything was emptied or ended. Either
        selection may be null (a window without that list). */
    static kit::ViewScope::Config canvas (SongListSelection* library, SongListSelection* decks,
                                          std::function<bool()> emptyEditorSelection, std::function<void()> refresh);
};
} // namespace bridge
