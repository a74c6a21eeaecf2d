/*
 * Shows the song list as rows and turns mouse gestures on them into selections, a row menu, drags
 * and drops. `refresh` copies titles, artists and the selection into `shownRows`, which painting,
 * size and hit tests use; the list may be a frame ahead of that copy, so gestures check their row
 * against the list itself. A left press lives in `press` until its release ends it as a click or a
 * drop. While `ownsDrag` is set, the mouse moves and the release go on to the drag controller,
 * which calls back into `dragMoved` and `dropped` when the panel is the target.
 */
#include "ui/editor/MixSongListPanel.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineText.h"
#include "ui/bridge/SongRecord.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/SongPlacementCommands.h"
#include "ui/editor/MixSongRow.h"
#include "ui/editor/SongRowsDragFeedback.h"
#include "ui/kit/ContextMenu.h"
#include "ui/kit/MenuEntry.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <any>
#include <utility>

namespace editor
{
namespace
{
    // The kind decides which type `accepts` and `dropped` read from the drag's value, so kind and
    // value type must change together.
    const QString rowsKind = QStringLiteral ("rows");
    const QString songsKind = QStringLiteral ("songs");

    const QColor removeColour { 231, 53, 80 };
    const QColor selectedRowColour { 255, 255, 255, 20 };
    const QColor dropLineColour { 0xEF, 0xFF, 0xAE };

    // The song an entry plays: its first clip's source.
    bridge::Handle<SongHandle> songOfEntry (const editing::Song& entry)
    {
        // An entry without clips gives an empty handle, which `revealSelectedSongs` skips.
        if (entry.clips.empty())
            return {};
        return bridge::Handle<SongHandle> (MIXWELL_ENGINE (mixClip_sourceSongInfo) (entry.clips.front()).song);
    }
} // namespace

MixSongListPanel::MixSongListPanel (editing::SongListModel& list, editing::MixEditorState& editor, kit::MenuHost& menus,
                                    editing::EditorAction remove, kit::DragController& drags, QWidget* parent)
    : QWidget (parent), list (list), editor (editor), menus (menus), removeAction (std::move (remove)), drags (drags)
{
    rowsChanged = list.changed.listen ([this] { requestRefresh(); });
    selectionChanged = list.selectionChanged.listen ([this] { requestRefresh(); });
    // Any change of the controller that this panel's own `begin` did not make ended its drag:
    // the drop came, someone cancelled it, or another drag replaced it.
    dragChanged = drags.changed.listen ([this] {
        if (! beginningDrag)
            ownsDrag = false;
    });
    drags.registerArea (*this, *this);
    refresh();
}

MixSongListPanel::~MixSongListPanel()
{
    toolkit::FrameClock::shared().cancelFrame (refreshKey);
    // The listener goes before the area and the drag: a notice sent during unregistering would
    // clear `ownsDrag`, and the panel's drag would not be cancelled below.
    dragChanged.reset();
    drags.unregisterArea (*this);
    if (ownsDrag)
        drags.cancel();
}

void MixSongListPanel::requestRefresh()
{
    // The notices may come in the middle of a command: the rows are read at the next frame,
    // once the command is over.
    toolkit::FrameClock::shared().requestFrame (refreshKey, [this] { refresh(); });
}

void MixSongListPanel::refresh()
{
    toolkit::FrameClock::shared().cancelFrame (refreshKey);
    const auto& rows = list.rows();
    const auto& selected = list.selectedRows();
    const auto previousCount = shownRows.size();
    // Starts from blank rows, so an entry without clips keeps its place with an empty title and
    // artist.
    shownRows.assign (rows.size(), {});
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        auto& shown = shownRows[i];
        if (! rows[i].song.clips.empty())
        {
            const auto record = bridge::SongRecord::fromInfo (MIXWELL_ENGINE (mixClip_sourceSongInfo) (rows[i].song.clips.front()));
            shown.title = record.title;
            shown.artist = record.artist;
        }
        shown.selected = std::find (selected.begin(), selected.end(), i) != selected.end();
    }
    // Needs `shownRows` filled, as the views take their selected state from it.
    refreshRowViews();
    // The size hint depends on the row count alone: a fifth row raises it from 160 to 200 px,
    // while a new title or selection leaves the layout as it is.
    if (shownRows.size() != previousCount)
        updateGeometry();
    update();
}

// Keeps the views while the list holds equal entries in the same order and only updates them; any
// other change, such as two rows swapped, rebuilds them all. The selection is not part of the
// comparison.
void MixSongListPanel::refreshRowViews()
{
    const auto& rows = list.rows();
    // Equal sizes are required first, so the loop below stays inside both vectors.
    bool same = rowViews.size() == rows.size();
    for (std::size_t i = 0; same && i < rows.size(); ++i)
        same = rowViews[i]->entry() == rows[i].song;
    if (! same)
    {
        // Deleting a view also takes it out of the panel's children, so just the pointers are left
        // to clear.
        for (auto* view : rowViews)
            delete view;
        rowViews.clear();
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            auto* view = new MixSongRow (editor.mix(), rows[i].song, shownRows[i].selected, artwork, this);
            view->setGeometry (rowRect (static_cast<int> (i)));
            // A child made after its parent became visible stays hidden until it is shown.
            view->show();
            rowViews.push_back (view);
        }
        return;
    }
    for (std::size_t i = 0; i < rowViews.size(); ++i)
    {
        rowViews[i]->setSelected (shownRows[i].selected);
        rowViews[i]->refresh();
    }
}

void MixSongListPanel::resizeEvent (QResizeEvent*)
{
    // No layout manages the views: their width follows the panel only through this loop.
    for (std::size_t i = 0; i < rowViews.size(); ++i)
        rowViews[i]->setGeometry (rowRect (static_cast<int> (i)));
}

MixSongRow* MixSongListPanel::rowView (int index) const
{
    return index >= 0 && index < static_cast<int> (rowViews.size()) ? rowViews[static_cast<std::size_t> (index)] : nullptr;
}

QString MixSongListPanel::titleOfRow (int index) const
{
    return index >= 0 && index < rowCount() ? shownRows[static_cast<std::size_t> (index)].title : QString();
}

QString MixSongListPanel::artistOfRow (int index) const
{
    return index >= 0 && index < rowCount() ? shownRows[static_cast<std::size_t> (index)].artist : QString();
}

QRect MixSongListPanel::rowRect (int index) const
{
    return { 0, index * rowHeight, width(), rowHeight };
}

QSize MixSongListPanel::sizeHint() const
{
    return { 240, rowCount() * rowHeight };
}

// Counts the shown rows, not the list's, so a caller that goes on to the list must check the index
// there. With three rows, y = 85 gives row 2 and y = 120 gives none.
std::optional<int> MixSongListPanel::rowAt (double y) const
{
    // Written to refuse NaN too.
    if (! (y >= 0.0 && y < static_cast<double> (rowCount()) * rowHeight))
        return std::nullopt;
    return static_cast<int> (y / rowHeight);
}

std::optional<std::size_t> MixSongListPanel::dropIndexAt (QPointF local) const
{
    const auto row = rowAt (local.y());
    if (! row)
        return std::nullopt;
    // The offset from the row's top decides between before and after: y = 85.7 lies in row 2, 5 px
    // down (85 − 80).
    const auto withinRow = static_cast<int> (local.y()) - *row * rowHeight;
    return editing::songListDropIndex (static_cast<std::size_t> (*row), withinRow);
}

bool MixSongListPanel::isSelected (int row)
{
    // Asks the list, since the shown selection may be a frame old.
    const auto& selected = list.selectedRows();
    return std::find (selected.begin(), selected.end(), static_cast<std::size_t> (row)) != selected.end();
}

// Gestures.

void MixSongListPanel::mousePressEvent (QMouseEvent* event)
{
    // Another button pressed during a press or a drag changes nothing: the first press's
    // release ends its gesture.
    if (press)
        return;
    const auto row = rowAt (event->position().y());
    if (! row || static_cast<std::size_t> (*row) >= list.rows().size())
        return;

    // Leaves `press` empty, so the menu's button starts neither a click nor a drag.
    if (event->button() == Qt::RightButton)
    {
        openRowMenu (*row, event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;

    press = Press { *row, event->position().toPoint() };
    // A row that is already selected changes nothing yet: a drag takes the whole selection along,
    // and a plain click narrows it to this row at the release.
    if (! isSelected (*row))
    {
        // Selected at once, so that a drag starting here carries this row. With Shift the press
        // extends: selecting the row alone would move the anchor the click extends from.
        if (event->modifiers().testFlag (Qt::ShiftModifier))
            list.extendRowSelection (static_cast<std::size_t> (*row));
        else
            list.selectRow (static_cast<std::size_t> (*row));
        press->selectedByPress = true;
    }
}

void MixSongListPanel::mouseMoveEvent (QMouseEvent* event)
{
    if (! press)
        return;
    if (! press->dragged)
    {
        // Horizontal and vertical way are added up: with a drag distance of 10, 6 px right and 5
        // down (11) start the drag, 5 and 4 (9) do not.
        if ((event->position().toPoint() - press->position).manhattanLength() < QApplication::startDragDistance())
            return;
        // One drag per press: a drag that someone else ended does not start again.
        press->dragged = true;
        beginRowDrag();
    }
    // False when no drag could begin or when someone else ended it; the rest of the gesture then
    // moves nothing.
    if (ownsDrag)
        drags.moveTo (event->globalPosition().toPoint(), event->modifiers());
}

void MixSongListPanel::mouseReleaseEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || ! press)
        return;
    // Emptied before the drop or the reveal runs, so whatever they set off finds no gesture under
    // way.
    const auto pressed = *std::exchange (press, std::nullopt);
    if (pressed.dragged)
    {
        // Cleared before the drop, which ends the drag. If the drag ended earlier, the release
        // does nothing; it does not fall back to a click.
        if (std::exchange (ownsDrag, false))
            drags.drop (event->globalPosition().toPoint(), event->modifiers());
        return;
    }
    // The list may have become shorter between press and release.
    if (static_cast<std::size_t> (pressed.row) >= list.rows().size())
        return;
    const auto index = static_cast<std::size_t> (pressed.row);
    // A press on an unselected row already made this gesture's selection.
    if (! pressed.selectedByPress)
    {
        if (event->modifiers().testFlag (Qt::ShiftModifier))
            list.extendRowSelection (index);
        else
            list.selectRow (index);
    }
    revealEntry (index);
}

// `index` must be a row of the list; the release handler checks it before the call. Either
// callback may be unset and is then skipped.
void MixSongListPanel::revealEntry (std::size_t index)
{
    // A copy: the editor's callbacks may change the list.
    const auto entry = list.rows()[index];
    if (list.revealRange)
        list.revealRange (entry.range);
    if (list.setRangeSelection)
        list.setRangeSelection (entry.song.lane, entry.range.start);
}

// Copies the selected songs into the drag, so `dropped` can later compare them with the selection
// of that moment. Indices past the rows are left out; if no song remains, no drag starts and
// `ownsDrag` stays false.
void MixSongListPanel::beginRowDrag()
{
    const auto& rows = list.rows();
    DraggedSongRows dragged { &list, {} };
    for (const auto row : list.selectedRows())
        if (row < rows.size())
            dragged.songs.push_back (rows[row].song);
    if (dragged.songs.empty())
        return;

    const auto& first = list.selectedRows().front();
    // Built before `dragged` is moved into the drag data, as it reads the number of songs. The
    // selection has a front here because at least one song came from it.
    auto feedback = std::make_unique<SongRowsDragFeedback> (titleOfRow (static_cast<int> (first)), static_cast<int> (dragged.songs.size()));
    // Tells the `changed` listener that notices sent while `begin` runs belong to this panel's own
    // start; ownership is taken once it returns.
    beginningDrag = true;
    drags.begin (kit::DragData { rowsKind, std::move (dragged), {} }, std::move (feedback));
    beginningDrag = false;
    ownsDrag = true;
}

// The row menu.

void MixSongListPanel::openRowMenu (int row, QPoint globalPosition)
{
    // Both menu actions work on the list's selection, so the row under the pointer must be all of
    // it.
    list.selectRow (static_cast<std::size_t> (row));

    kit::MenuEntry reveal;
    reveal.label = QStringLiteral ("Show in Folder");
    reveal.leadingIcon = QStringLiteral ("assets/icons/folder.svg");
    reveal.action = [this] { revealSelectedSongs(); };

    kit::MenuEntry remove;
    remove.label = QStringLiteral ("Remove");
    remove.leadingIcon = QStringLiteral ("assets/icons/bin.png");
    remove.textColour = removeColour;
    remove.enabled = removeAction.isAvailable();
    remove.action = [this] { removeAction.invoke(); };

    kit::showContextMenu (menus, { std::move (reveal), kit::MenuEntry::divider(), std::move (remove) }, globalPosition, alive);
}

// Makes one reveal call per selected song, read when the menu entry is chosen. Rows past the list,
// entries without a song and songs without a path are passed over.
void MixSongListPanel::revealSelectedSongs()
{
    const auto& rows = list.rows();
    for (const auto row : list.selectedRows())
    {
        if (row >= rows.size())
            continue;
        const auto song = songOfEntry (rows[row].song);
        if (! song)
            continue;
        const QString path = bridge::EngineText (MIXWELL_ENGINE (songInfo_path) (song)).text();
        if (! path.isEmpty())
            MIXWELL_ENGINE (kelvo_revealFileToUser) (path);
    }
}

// Drops.

bool MixSongListPanel::accepts (const kit::DragData& data) const
{
    if (data.kind == rowsKind)
    {
        // The pointer form of `any_cast` gives null for another type instead of throwing. Rows
        // from a different list are refused by comparing addresses.
        const auto* dragged = std::any_cast<DraggedSongRows> (&data.value);
        return dragged != nullptr && dragged->list == &list && ! dragged->songs.empty();
    }
    if (data.kind == songsKind)
    {
        const auto* songs = std::any_cast<std::vector<bridge::SongRecord>> (&data.value);
        return songs != nullptr && ! songs->empty();
    }
    return false;
}

bool MixSongListPanel::dragMoved (const kit::DragData& data, QPointF local, QPointF, Qt::KeyboardModifiers)
{
    const auto index = accepts (data) ? dropIndexAt (local) : std::nullopt;
    // Repaints only when the drop line moves; most moves within a row give the same index.
    if (index != hoverIndex)
    {
        hoverIndex = index;
        update();
    }
    return index.has_value();
}

void MixSongListPanel::dragLeft()
{
    if (hoverIndex)
    {
        hoverIndex.reset();
        update();
    }
}

bool MixSongListPanel::dropped (const kit::DragData& data, QPointF local, QPointF, Qt::KeyboardModifiers)
{
    // Takes the drop line away for refused drops too. The index is then worked out afresh from the
    // drop's position, since `hoverIndex` is now empty.
    dragLeft();
    const auto index = accepts (data) ? dropIndexAt (local) : std::nullopt;
    if (! index)
        return false;

    if (data.kind == rowsKind)
    {
        // The reorder moves the list's selected rows: if the mix changed under the drag and they
        // are no longer the rows it took, other songs would move.
        const auto& dragged = std::any_cast<const DraggedSongRows&> (data.value);
        const auto& rows = list.rows();
        std::vector<editing::Song> selectedNow;
        for (const auto row : list.selectedRows())
            if (row < rows.size())
                selectedNow.push_back (rows[row].song);
        // If A and B were dragged from rows 1 and 2 and these rows now hold X and A, the vectors
        // differ and nothing moves. Order counts as well.
        if (selectedNow != dragged.songs)
            return false;
        editing::reorderSongs (editor.mix(), list, *index);
    }
    else
    {
        const auto& records = std::any_cast<const std::vector<bridge::SongRecord>&> (data.value);
        const auto songs = bridge::songHandlesOf (records);
        editing::insertSongs (editor.mix(), list, *index, songs);
        if (clearLibrarySelection)
            clearLibrarySelection();
    }
    list.clearRowSelection();
    return true;
}

// Drawing: the rows draw themselves over the selection's shade; the drop line goes between them.

void MixSongListPanel::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    for (int i = 0; i < rowCount(); ++i)
        if (shownRows[static_cast<std::size_t> (i)].selected)
            painter.fillRect (rowRect (i), selectedRowColour);
    if (hoverIndex)
    {
        // Centres the 2 px line on the border between rows: index 3 gives y = 119, covering 119
        // and 120. Index 0 would give −1 and is held at 0; index 5 in a 200 px panel gives 199 and
        // is held at 198. The inner `max` keeps the upper bound from falling below 0, which
        // `clamp` does not allow.
        const int y = std::clamp (static_cast<int> (*hoverIndex) * rowHeight - 1, 0, std::max (0, height() - 2));
        painter.fillRect (QRect (0, y, width(), 2), dropLineColour);
    }
}
} // namespace editor
