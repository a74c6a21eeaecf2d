#pragma once

#include "toolkit/FrameClock.h"
#include "ui/bridge/LibraryTab.h"
#include "ui/kit/DragController.h"
#include "ui/kit/Notifier.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

#include <memory>
#include <optional>
#include <vector>

namespace bridge
{
class LibrarySelection;
class MusicLibraryService;
class PlaylistLibraryService;
} // namespace bridge

namespace kit
{
class MenuHost;
}

namespace editor
{
/** The library page's sidebar, top to bottom with 4 px between entries: one entry per library
    tab (the music entry with the missing-files badge while a library song is missing on disk),
    8 px, "CREATE PLAYLIST", a 1 px divider and one row per playlist in library order.

    A click on a tab or a playlist selects it in the shared selection; "CREATE PLAYLIST" makes a
    playlist named "New Playlist" and selects it (nothing when the engine made none). A secondary
    click on a playlist row opens its menu with "Delete". Playlist rows take drags of library
    songs (kind "songs"): while one hovers a row the row is framed, and a drop appends the dragged
    songs to that playlist, in the drag's order.

    The entries follow the playlist library, the music library and the selection: their notices
    refresh the sidebar at the next frame. Everything given must outlive the sidebar; menus it
    opened run nothing after it ends. GUI thread. */
class LibrarySidebar : public QWidget, public kit::DropArea
{
public:
    static constexpr int width = 240;
    static constexpr int padding = 12;
    static constexpr int tabHeight = 40;
    static constexpr int spacing = 4;
    static constexpr int gapBeforeCreate = 8;
    static constexpr int createHeight = 32;
    static constexpr int playlistHeight = 32;
    static constexpr int tabIconSize = 20;
    static constexpr int badgeSize = 16;
    static constexpr const char* createLabel = "CREATE PLAYLIST";
    static constexpr const char* createIcon = "assets/icons/plus.png";
    static constexpr const char* badgeIcon = "assets/icons/missing-audio-file.svg";

    /** The badge's yellow and the frame of a playlist row under a drag. */
    static QColor badgeColour() { return { 0xFD, 0xE1, 0x8A }; }
    static QColor dropFrameColour() { return { 0x71, 0x8E, 0x9F }; }

    /** What a playlist row made by the row maker does for the sidebar. */
    struct PlaylistRowActions
    {
        std::function<void()> select;
        std::function<void()> remove;
        /** Reads the entries again at the next frame. */
        std::function<void()> rebuild;
    };
    /** Makes the row of playlist `index`, a child of `parent` that the sidebar places and owns. */
    using PlaylistRowMaker = std::function<QWidget* (int index, bool selected, PlaylistRowActions actions, QWidget* parent)>;

    struct Services
    {
        bridge::LibrarySelection& selection;
        bridge::PlaylistLibraryService& playlists;
        bridge::MusicLibraryService& library;
        kit::MenuHost& menus;
        kit::DragController& drags;
        /** The playlist rows as widgets; without one the sidebar paints each name itself and
            opens a menu of "Delete" on a secondary click. */
        PlaylistRowMaker makePlaylistRow = {};
    };

    /** Registers the sidebar with the drag controller and reads the entries at once. */
    explicit LibrarySidebar (Services services, QWidget* parent = nullptr);
    ~LibrarySidebar() override;

    LibrarySidebar (const LibrarySidebar&) = delete;
    LibrarySidebar& operator= (const LibrarySidebar&) = delete;

    /** Re-reads the playlists' names and the badge now and repaints (making the rows again when
        a row maker is given). */
    void refresh();
    /** The row widget of playlist `index` from the row maker, or null. */
    QWidget* playlistRow (int index) const;

    /** The sidebar's delete action for playlist `index`: a selected playlist at or after it
        moves the selection first (to the playlist before, not below 0, or, for the only one, to
        the music tab); then the library deletes the playlist. */
    void deletePlaylist (int index);

    bool showsMissingBadge() const noexcept { return missingSongs; }
    int playlistRowCount() const noexcept { return static_cast<int> (names.size()); }
    QString playlistName (int index) const;
    std::optional<int> hoveredDropRow() const noexcept { return dropRow; }
    /** The frame over the row under a drag while row widgets are shown, or null. */
    QWidget* dropFrameView() const noexcept { return dropFrame; }

    QRect tabRect (bridge::LibraryTab tab) const;
    QRect createRect() const;
    QRect dividerRect() const;
    QRect playlistRect (int index) const;
    QRect badgeRect() const;

    QSize sizeHint() const override;

    // kit::DropArea: positions are the sidebar's own.
    bool dragMoved (const kit::DragData& data, QPointF local, QPointF global, Qt::KeyboardModifiers modifiers) override;
    void dragLeft() override;
    bool dropped (const kit::DragData& data, QPointF local, QPointF global, Qt::KeyboardModifiers modifiers) override;

protected:
    void paintEvent (QPaintEvent* event) override;
    void mousePressEvent (QMouseEvent* event) override;
    void mouseReleaseEvent (QMouseEvent* event) override;

private:
    std::optional<int> playlistAt (QPointF local) const;
    void createPlaylist();
    void openPlaylistMenu (int index, QPoint globalPosition);
    void requestRefresh();

    Services services;
    void makePlaylistRows();
    void placeDropFrame();

    std::vector<QString> names;
    std::vector<QWidget*> rows;
    QWidget* dropFrame = nullptr;
    bool missingSongs = false;
    std::optional<int> dropRow;

    const toolkit::FrameClock::Key refreshKey = toolkit::FrameClock::nextKey();
    std::shared_ptr<const int> alive = std::make_shared<const int> (0);
    kit::Listening selectionChanged;
    kit::Listening playlistsChanged;
    kit::Listening libraryChanged;
};
} // namespace editor
