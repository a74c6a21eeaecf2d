#pragma once

#include "ui/bridge/Handle.h"
#include "ui/bridge/SongRecord.h"
#include "ui/bridge/SongRowsView.h"
#include "ui/bridge/SortColumn.h"
#include "ui/kit/DragController.h"
#include "ui/library/SongRowCells.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace bridge
{
class ArtworkLoader;
class LibrarySongFilter;
class MusicLibraryService;
class PlaylistLibraryService;
class SongListSelection;
class SongPlayerService;
} // namespace bridge

namespace library
{
class SongDragImage;
class SongTableHeader;

/** The songs of the music library or of a playlist as one table: the column heads over a
    scrolling list of song rows. One widget paints only the rows in sight, so a library of
    10,000 songs scrolls and rebuilds without a widget per row.

    A row, from the left: its number (a progress ring while the song is analysed, the wave mark
    while it plays in the song player), the cells of `SongRowCells`, and a trailing column with
    the selection tick (several selected) or the menu button (selected alone, or hovered). The
    row selected is tinted, a hovered one lit; a drag over an unselected row draws a green line
    at the edge the songs would go to.

    Gestures: a click is the selection's click with its modifiers; a secondary press selects an
    unselected row first, then opens the row menu, as the menu button does after selecting its
    row alone; the tick toggles its row. A drag past the platform's distance carries the
    selected songs (kind "songs", a `std::vector<bridge::SongRecord>`), or the pressed song when
    it is not selected, which then becomes the selection. Dropped on a row of the same table the
    selected songs, in list order, move next to it: before the first row when dropped on its
    upper half, else after the row. Drags that began elsewhere, another table's included, are
    refused: their songs are not this list's rows.

    Everything it is given outlives it. GUI thread. */
class SongTable : public QAbstractScrollArea, public bridge::SongRowsView, public kit::DropArea
{
public:
    static constexpr int leadingWidth = 36;
    static constexpr int bottomPadding = 16;
    static constexpr int spacerHeight = 16;
    static inline const QColor selectedTint { 0x99, 0xBE, 0xC7, 84 };   // 33 %
    static inline const QColor hoverTint { 0x85, 0x94, 0x9C, 26 };
    static inline const QColor dropLine { 0x4C, 0xAF, 0x50 };
    static inline const QString songsKind = QStringLiteral ("songs");

    /** What the owning list does for the table. */
    struct Actions
    {
        /** A head was pressed: the list's sort (its selection cleared first). */
        std::function<void (bridge::SortColumn)> sort;
        /** Songs dropped next to `target`. */
        std::function<void (std::span<const bridge::SongRecord> songs, const bridge::SongRecord& target, bool after)> reorder;
    };

    struct Config
    {
        bridge::SongListSelection& selection;
        Actions actions = {};
        kit::DragController& drags = kit::DragController::shared();
        /** The narrow form beside the mix editor: rows 24 high, not 32. */
        bool compact = false;
        /** The stems buttons and stem type icons set it; without one they do nothing. */
        bridge::LibrarySongFilter* filter = nullptr;
        bridge::ArtworkLoader* artwork = nullptr;
        /** The play overlay and the playing mark; without one neither shows. */
        bridge::SongPlayerService* player = nullptr;
        /** Opens the row menu for the selection at a global position. */
        std::function<void (QPoint globalPosition)> openRowMenu = {};
        /** The rows the list highlights. */
        std::function<bool (const bridge::SongRecord&)> isActive = {};
        /** Under which the scroll position outlives the table: a table made again under the
            same key comes back where the last one was (`libraryViewKey`, `playlistViewKey`). */
        QString persistentKey = {};
    };

    static inline const QString libraryViewKey = QStringLiteral ("MusicLibraryView");
    /** "PlaylistView:" and the playlist's handle: a renamed playlist keeps its position, and
        two playlists of one name do not share one. */
    static QString playlistViewKey (bridge::Handle<PlaylistHandle> playlist);

    /** The music library's heads and drops: the sorts clear the selection, then sort. */
    static Actions libraryActions (bridge::MusicLibraryService& library, bridge::SongListSelection& selection);
    /** A playlist's, the same through the playlist service. */
    static Actions playlistActions (bridge::PlaylistLibraryService& playlists, bridge::Handle<PlaylistHandle> playlist,
                                    bridge::SongListSelection& selection);

    explicit SongTable (Config config, QWidget* parent = nullptr);
    ~SongTable() override;

    SongTable (const SongTable&) = delete;
    SongTable& operator= (const SongTable&) = delete;

    // bridge::SongRowsView
    void showSongs (const std::vector<bridge::SongRecord>& songs, const bridge::SongListSelection& selection) override;
    void revealRow (int row) override;
    QAbstractScrollArea& scrollArea() override { return *this; }

    const std::vector<bridge::SongRecord>& songs() const noexcept { return shown; }
    int sizeUnit() const noexcept { return SongRowCells::sizeUnit (settings.compact); }
    /** A row's height with its padding: the size unit and 4 above and below. */
    int rowPitch() const noexcept { return sizeUnit() + 8; }
    /** The row's rectangle in the viewport's coordinates. */
    QRect rowRect (int row) const;
    /** The row under a viewport position, if any. */
    std::optional<int> rowAt (QPointF viewportPosition) const;
    /** Where a row's cells lie, in the viewport's coordinates. */
    SongRowCells::Layout cellsLayout (int row) const;
    QRectF trailingRect (int row) const;
    /** The tooltip at a viewport position: the warning of a stems-missing icon, else none. */
    QString toolTipAt (QPointF viewportPosition) const;
    SongTableHeader& header() const noexcept { return *heads; }
    /** Whether the rows are repainted for the pulse of an analysed song's badge and ring: only
        while one is in sight and the table shows. */
    bool isPulsing() const noexcept { return pulseTimer.isActive(); }
    /** The image the pointer carries while this table's drag runs, or null. */
    const SongDragImage* dragImage() const noexcept { return image.get(); }

    // kit::DropArea
    bool dragMoved (const kit::DragData& data, QPointF local, QPointF global, Qt::KeyboardModifiers modifiers) override;
    void dragLeft() override;
    bool dropped (const kit::DragData& data, QPointF local, QPointF global, Qt::KeyboardModifiers modifiers) override;

protected:
    void paintEvent (QPaintEvent*) override;
    void resizeEvent (QResizeEvent*) override;
    void mousePressEvent (QMouseEvent* event) override;
    void mouseMoveEvent (QMouseEvent* event) override;
    void mouseReleaseEvent (QMouseEvent* event) override;
    bool viewportEvent (QEvent* event) override;
    void scrollContentsBy (int dx, int dy) override;
    void hideEvent (QHideEvent* event) override;

private:
    struct Press
    {
        int row = 0;
        QPoint position;
        bool startsDrag = false;
    };

    void updateScrollRange();
    void sortBy (bridge::SortColumn column);
    bool acceptsDrop (const kit::DragData& data) const;
    bool isPlayingHere (const bridge::SongRecord& song) const;
    void pressPlay (const bridge::SongRecord& song);
    void pressType (const SongRowCells::Facts& facts);
    void beginDrag (const Press& press);
    void endOwnDrag();
    void setHovered (std::optional<int> row, QPointF position);
    QImage artworkOf (const bridge::SongRecord& song);
    void paintLeading (QPainter& painter, int row, const QRect& rect, const SongRowCells::Facts& facts, bool hovered);
    void paintTrailing (QPainter& painter, int row, bool selected, bool hovered);

    Config settings;
    SongTableHeader* heads = nullptr;
    std::vector<bridge::SongRecord> shown;
    std::optional<int> hoveredRow;
    QPointF hoverPosition;
    std::optional<int> dropRow;
    bool insertAbove = false;
    std::optional<Press> press;
    /** While this table's own drag runs (a drag begun elsewhere, or ended, clears it). */
    bool draggingHere = false;
    kit::Listening dragChanges;
    kit::Listening playStatus;
    kit::Listening loadedSong;
    std::unique_ptr<SongDragImage> image;
    std::unordered_map<std::uintptr_t, QImage> covers;
    std::unordered_set<std::uintptr_t> coversAsked;
    std::shared_ptr<int> guard = std::make_shared<int> (0);
    bool positionRestored = false;
    QTimer pulseTimer;
    QElapsedTimer pulseClock;
};
} // namespace library
