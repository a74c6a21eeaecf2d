#pragma once

#include "toolkit/FrameClock.h"
#include "ui/editing/EditItem.h"
#include "ui/editing/EditorAction.h"
#include "ui/kit/DragController.h"
#include "ui/kit/Notifier.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace editing
{
class MixEditorState;
class SongListModel;
} // namespace editing

namespace kit
{
class MenuHost;
}

namespace bridge
{
class ArtworkLoader;
}

namespace editor
{
class MixSongRow;

/** What a drag of the song list's rows carries (kind "rows"): the list it started on and the
    songs of the rows that were selected when it began, in row order. */
struct DraggedSongRows
{
    const editing::SongListModel* list = nullptr;
    std::vector<editing::Song> songs;
};

/** The mix's songs beside the canvas, one row per entry of the song list in play order.

    A press on a row that is not selected selects it (with Shift it extends the selection), so
    a drag always carries the row under the pointer. A click selects the row alone, or with
    Shift extends the selection, then has the list reveal the entry on the canvas and put the
    lane cursor at its start (the list's `revealRange` and `setRangeSelection`). A secondary
    press selects the row alone and opens the row menu at the pointer: "Show in Folder" shows
    the file of each entry selected when it is chosen in the file manager, "Remove" runs the
    editor's remove action (which removes the list's selected songs), offered as enabled when
    the action was available at opening.

    Dragging a row past the platform's drag distance starts a drag of kind "rows" on the drag
    controller; the panel keeps the mouse and hands its moves and its release to the controller.
    The panel is itself a drop area: rows dragged from this list reorder the mix ("Reorder
    Songs"), library songs (kind "songs", a `std::vector<bridge::SongRecord>`) go in at the drop
    point ("Insert Songs"). Over the first row a drop goes before it within the row's top
    12 pixels, otherwise after; over any other row, after it. Both drops end with the list's
    selection cleared. Rows whose selection changed while they were dragged are refused.

    The rows follow the list: its notices refresh the panel at the next frame. The list, the
    editor, the menu host and the drag controller must outlive the panel; menus it opened run
    nothing after it ends. GUI thread. */
class MixSongListPanel : public QWidget, public kit::DropArea
{
public:
    static constexpr int rowHeight = 40;

    /** `remove` is the row menu's "Remove": the editor's remove action, without Shift
        (`EditorActionRegistry`'s, over this list). Registers the panel with `drags` as a drop
        area and reads the rows at once. */
    MixSongListPanel (editing::SongListModel& list, editing::MixEditorState& editor, kit::MenuHost& menus,
                      editing::EditorAction remove, kit::DragController& drags, QWidget* parent = nullptr);
    /** Cancels a drag the panel started and still runs, and leaves the drag controller. */
    ~MixSongListPanel() override;

    MixSongListPanel (const MixSongListPanel&) = delete;
    MixSongListPanel& operator= (const MixSongListPanel&) = delete;

    /** Re-reads the rows' songs and the selection now and repaints. */
    void refresh();

    int rowCount() const noexcept { return static_cast<int> (shownRows.size()); }
    /** The title and artist row `index` shows (empty texts past the rows). */
    QString titleOfRow (int index) const;
    QString artistOfRow (int index) const;
    /** Row `index`'s rectangle in the panel. */
    QRect rowRect (int index) const;
    /** The drop index a drag over `local` would land at; none off the rows. */
    std::optional<std::size_t> dropIndexAt (QPointF local) const;
    /** The drop index a drag hovering over the panel shows now, if any. */
    std::optional<std::size_t> hoveredDropIndex() const noexcept { return hoverIndex; }

    /** Row `index`'s view; null past the rows. */
    MixSongRow* rowView (int index) const;
    /** The loader the rows made from now on ask for artwork; null: placeholders only. */
    void setArtworkLoader (bridge::ArtworkLoader* loader) noexcept { artwork = loader; }

    /** Empties the music library's selection once library songs were inserted; may be empty. */
    std::function<void()> clearLibrarySelection;

    QSize sizeHint() const override;

    // kit::DropArea: positions are the panel's own.
    bool dragMoved (const kit::DragData& data, QPointF local, QPointF global, Qt::KeyboardModifiers modifiers) override;
    void dragLeft() override;
    bool dropped (const kit::DragData& data, QPointF local, QPointF global, Qt::KeyboardModifiers modifiers) override;

protected:
    void paintEvent (QPaintEvent* event) override;
    void resizeEvent (QResizeEvent* event) override;
    void mousePressEvent (QMouseEvent* event) override;
    void mouseMoveEvent (QMouseEvent* event) override;
    void mouseReleaseEvent (QMouseEvent* event) override;

private:
    struct ShownRow
    {
        QString title;
        QString artist;
        bool selected = false;
    };

    // The press of the primary button that may become a click or a drag.
    struct Press
    {
        int row = -1;
        QPoint position;
        bool selectedByPress = false;
        bool dragged = false;
    };

    std::optional<int> rowAt (double y) const;
    bool isSelected (int row);
    void revealEntry (std::size_t index);
    void openRowMenu (int row, QPoint globalPosition);
    void revealSelectedSongs();
    void beginRowDrag();
    bool accepts (const kit::DragData& data) const;
    void requestRefresh();
    void refreshRowViews();

    editing::SongListModel& list;
    editing::MixEditorState& editor;
    kit::MenuHost& menus;
    editing::EditorAction removeAction;
    kit::DragController& drags;

    std::vector<ShownRow> shownRows;
    std::vector<MixSongRow*> rowViews;
    bridge::ArtworkLoader* artwork = nullptr;
    std::optional<Press> press;
    bool ownsDrag = false;
    bool beginningDrag = false;
    std::optional<std::size_t> hoverIndex;

    const toolkit::FrameClock::Key refreshKey = toolkit::FrameClock::nextKey();
    // The menus' actions run only while this lives.
    std::shared_ptr<const int> alive = std::make_shared<const int> (0);
    kit::Listening rowsChanged;
    kit::Listening selectionChanged;
    kit::Listening dragChanged;
};
} // namespace editor
