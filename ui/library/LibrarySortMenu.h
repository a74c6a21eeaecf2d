#pragma once

#include "ui/bridge/SortColumn.h"
#include "ui/kit/HoverWidget.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace bridge
{
class MusicLibraryService;
class PlaylistLibraryService;
} // namespace bridge

namespace kit
{
class MenuHost;
}

namespace library
{
/** The sort button of the music library, or of one playlist: the sort icon with the tooltip
    "Sort music library", which opens a menu "Sort by" of "Tempo", "Key" and "Title". Choosing
    one sorts the library, or the playlist at the menu's index in the playlist library, by it.
    GUI thread; the services and the host outlive the button. */
class LibrarySortMenu : public kit::HoverWidget
{
public:
    static constexpr int side = 32;

    /** No `playlistIndex`: the menu of the music library. */
    LibrarySortMenu (kit::MenuHost& menus, bridge::MusicLibraryService& library, bridge::PlaylistLibraryService& playlists,
                     std::optional<std::int64_t> playlistIndex = std::nullopt, QWidget* parent = nullptr);

    /** Opens the menu below the button. */
    void open();
    /** What choosing an entry does. */
    void sortBy (bridge::SortColumn column);

    QSize sizeHint() const override { return { side, side }; }

protected:
    void paintEvent (QPaintEvent*) override;
    void mousePressEvent (QMouseEvent* event) override;

private:
    kit::MenuHost& menus;
    bridge::MusicLibraryService& library;
    bridge::PlaylistLibraryService& playlists;
    std::optional<std::int64_t> playlistIndex;
    std::shared_ptr<int> alive = std::make_shared<int> (0);
};
} // namespace library
