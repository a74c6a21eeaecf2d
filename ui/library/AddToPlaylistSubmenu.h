#pragma once

#include "ui/kit/MenuEntry.h"

#include <cstdint>
#include <functional>

namespace bridge
{
class PlaylistLibraryService;
}

namespace library
{
/** The "Add to playlist" entry of the song menu: a submenu of every playlist of the playlist
    library, in its order and under its name; choosing one calls the menu's add callback with
    that playlist's index. The names are read when the entry is made. GUI thread. */
struct AddToPlaylistSubmenu
{
    static constexpr const char* label = "Add to playlist";
    static constexpr const char* icon = "assets/icons/add_to_playlist.png";
    static constexpr const char* playlistIcon = "assets/icons/playlist.png";

    static kit::MenuEntry entry (bridge::PlaylistLibraryService& playlists, std::function<void (std::int64_t index)> add);
};
} // namespace library
