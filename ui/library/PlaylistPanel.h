#pragma once

#include "ui/bridge/SongRowsView.h"
#include "ui/kit/Notifier.h"

#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QGraphicsOpacityEffect;

namespace bridge
{
class ArtworkLoader;
class AudioImportService;
class LibrarySelection;
class MusicLibraryService;
class PlaylistLibraryService;
class SongListSelection;
class SongPlayerService;
} // namespace bridge

namespace kit
{
class DragController;
}

namespace library
{
class SongTable;

/** The song list of the chosen playlist, or of the music library when none is chosen, and the
    drop target for audio files around it.

    An empty playlist shows a 16 px empty box in place of the header and the list. The header
    sorts the playlist (the music library without one) after scrolling to the top.

    Desktop items offered as URLs may be dropped: while a drag is over the list it is drawn at
    half opacity, full again once it leaves or drops. A drop of one folder runs the import
    service's folder prompt with the chosen playlist as the target (its check box, offered only
    without one, creates a playlist, which the sidebar then selects); otherwise the audio files
    among the items are imported into the chosen playlist at once, however many. After a drop
    the list shows its last song.

    A `bridge::SongRowsView` whose rows are the table's. Everything given outlives the panel.
    GUI thread. */
class PlaylistPanel : public QWidget, public bridge::SongRowsView
{
public:
    static constexpr int emptyHeight = 16;
    static constexpr double dragOpacity = 0.5;

    struct Services
    {
        bridge::PlaylistLibraryService& playlists;
        bridge::MusicLibraryService& library;
        bridge::SongListSelection& selection;
        bridge::AudioImportService& importer;
        kit::DragController& drags;
        /** The sidebar's selection: the panel shows the playlist it names (from the start and
            as it changes), and a playlist the folder prompt created is selected in it. */
        bridge::LibrarySelection* sidebar = nullptr;
        bridge::ArtworkLoader* artwork = nullptr;
        bridge::SongPlayerService* player = nullptr;
        std::function<void (QPoint globalPosition)> openRowMenu = {};
    };

    explicit PlaylistPanel (Services services, QWidget* parent = nullptr);
    ~PlaylistPanel() override;

    /** The playlist at this index of the playlist library is the one shown; none: the music
        library's list. */
    void setPlaylist (std::optional<std::int64_t> playlistIndex);
    std::optional<std::int64_t> playlist() const noexcept { return shownPlaylist; }

    // bridge::SongRowsView
    void showSongs (const std::vector<bridge::SongRecord>& songs, const bridge::SongListSelection& selection) override;
    void revealRow (int row) override;
    QAbstractScrollArea& scrollArea() override;
    QWidget& viewWidget() override { return *this; }

    SongTable& table() const noexcept { return *songTable; }
    QWidget& emptyBox() const noexcept { return *empty; }
    bool showsEmptyBox() const;
    bool dragIsOver() const noexcept { return dragOver; }
    double listOpacity() const;
    /** The one item a drag carried when it entered, if it carried exactly one. */
    const std::optional<QUrl>& enteredItem() const noexcept { return singleItem; }

    /** What a drop of these URLs does (the drop event's work). */
    void importDropped (const QList<QUrl>& urls);

protected:
    void dragEnterEvent (QDragEnterEvent* event) override;
    void dragMoveEvent (QDragMoveEvent* event) override;
    void dragLeaveEvent (QDragLeaveEvent* event) override;
    void dropEvent (QDropEvent* event) override;

private:
    void setDragOver (bool over);
    void followEmptiness();
    void showEnd();
    std::optional<std::int64_t> targetPlaylist() const;

    Services services;
    std::optional<std::int64_t> shownPlaylist;
    SongTable* songTable = nullptr;
    QWidget* empty = nullptr;
    QGraphicsOpacityEffect* fade = nullptr;
    bool dragOver = false;
    std::optional<QUrl> singleItem;
    kit::Listening sidebarChanged;
    std::shared_ptr<const int> alive = std::make_shared<const int> (0);
};
} // namespace library
