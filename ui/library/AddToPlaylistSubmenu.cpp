/*
 * Builds a menu entry whose submenu has one item per playlist, in index order.
 */
#include "ui/library/AddToPlaylistSubmenu.h"

#include "ui/bridge/PlaylistLibraryService.h"

namespace library
{
kit::MenuEntry AddToPlaylistSubmenu::entry (bridge::PlaylistLibraryService& playlists, std::function<void (std::int64_t)> add)
{
    kit::MenuEntry submenu;
    submenu.label = QString::fromLatin1 (label);
    submenu.leadingIcon = QString::fromLatin1 (icon);
    const auto count = playlists.nrOfPlaylists();
    for (std::int64_t index = 0; index < count; ++index)
    {
        kit::MenuEntry item;
        item.label = playlists.name (playlists.playlist (index));
        item.leadingIcon = QString::fromLatin1 (playlistIcon);
        // Each action owns a copy of the callback and its index, so it can run after this function
        // has returned; with an empty callback, choosing does nothing.
        item.action = [add, index] {
            if (add)
                add (index);
        };
        submenu.submenu.push_back (std::move (item));
    }
    return submenu;
}
} // namespace library
