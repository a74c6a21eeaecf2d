/*
 * Ends the editor's transient states, skipping each target that is unset, so a default-constructed
 * value does nothing.
 */
#include "ui/editing/EditorTransients.h"

#include "ui/bridge/SongListSelection.h"
#include "ui/editing/SongListModel.h"

namespace editing
{
void EditorTransients::reset() const
{
    if (songSelection != nullptr)
        songSelection->clearSelection (true);
    if (songList != nullptr)
        songList->clearRowSelection (true);
    if (releasePendingInteraction)
        releasePendingInteraction();
}
} // namespace editing
