#pragma once

#include "ui/bridge/SongRowsView.h"
#include "ui/editor/LibrarySidebar.h"
#include "ui/kit/Notifier.h"
#include "ui/kit/Value.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QStackedWidget;

namespace bridge
{
class LibraryListController;
class LibrarySelection;
class MusicLibraryService;
class PlaylistLibraryService;
class ShownSongsHolder;
class SongListSelection;
} // namespace bridge

namespace kit
{
class DragAutoScrollRegistry;
class DragController;
class MenuHost;
} // namespace kit

namespace editor
{
/** The library page: the sidebar on the left (scrolling when it outgrows the page) and, to its
    right, what the shared selection names: the mixes box for the mixes tab, the song list of
    the music library or of the selected playlist otherwise. The song list is made once and
    follows the selection's playlist; the mixes box is empty for now.

    Everything given must outlive the page. GUI thread. */
class LibraryPage : public QWidget
{
public:
    struct Services
    {
        bridge::LibrarySelection& selection;
        bridge::PlaylistLibraryService& playlists;
        bridge::MusicLibraryService& library;
        bridge::ShownSongsHolder& holder;
        /** The music library's song selection, and the decks playlist's (the song list empties
            the former when the latter changes). */
        bridge::SongListSelection& librarySongs;
        bridge::SongListSelection& decksSongs;
        kit::DragAutoScrollRegistry& autoScroll;
        kit::MenuHost& menus;
        kit::DragController& drags;
        /** Makes the view the songs show on (the app's song table), a child of `parent`; the
            page keeps it for its life. */
        std::function<std::unique_ptr<bridge::SongRowsView> (QWidget* parent)> makeSongRows;
        /** The sidebar's playlist rows (`LibrarySidebar::Services::makePlaylistRow`). */
        LibrarySidebar::PlaylistRowMaker makePlaylistRow = {};
    };

    explicit LibraryPage (Services services, QWidget* parent = nullptr);
    ~LibraryPage() override;

    LibrarySidebar& sidebar() const noexcept { return *side; }
    /** The widget the content area shows now: the mixes box or the song list. */
    QWidget* shownContent() const;
    QWidget& mixesBox() const noexcept { return *mixes; }
    /** The widget of the song list's view. */
    QWidget& songList() const noexcept;
    /** The song list's search text. */
    void setSearchText (const QString& text) { searchText.set (text); }

private:
    void follow();

    Services services;
    LibrarySidebar* side = nullptr;
    QStackedWidget* content = nullptr;
    QWidget* mixes = nullptr;
    std::unique_ptr<bridge::SongRowsView> songs;
    kit::Value<std::optional<std::int64_t>> shownPlaylist;
    kit::Value<QString> searchText;
    std::unique_ptr<bridge::LibraryListController> songsController;
    kit::Listening selectionChanged;
};
} // namespace editor
