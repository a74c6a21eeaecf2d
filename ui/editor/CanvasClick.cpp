/*
 * Turns a click at a content point into a change of the editor's range selection. The x is first
 * converted to a beat and snapped to the song grid; the click then either extends the existing
 * range or empties the list selections and places a new cursor on the lane under the y.
 */
#include "ui/editor/CanvasClick.h"

#include "ui/bridge/SongListSelection.h"
#include "ui/editing/FreePositioning.h"
#include "ui/editing/GridStep.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongGridSection.h"
#include "ui/editing/SongListModel.h"
#include "ui/editor/LaneLookup.h"

#include <cmath>
#include <optional>
#include <vector>

namespace editor
{
namespace
{
    // Empty when the division by the zoom gives no finite number. At 100 px per beat, x 250 is
    // beat 2.5 before snapping.
    std::optional<double> clickedBeat (const CanvasState& canvas, const CanvasFrame& frame, double x, Qt::KeyboardModifiers modifiers)
    {
        const double beat = x / frame.pixelsPerBeat;
        if (! std::isfinite (beat))
            return std::nullopt;
        if (editing::isFreePositioning (canvas.editor, frame.pixelsPerBeat, modifiers.testFlag (Qt::ControlModifier)))
            return beat;
        std::vector<editing::Song> songs;
        for (const auto& row : canvas.songList.rows())
            songs.push_back (row.song);
        const auto sections = editing::gridSectionsOf (songs);
        return editing::snapToSongGrid (sections, beat, editing::gridStepForZoom (frame.visibleBeats()).minorStep);
    }
} // namespace

bool isCanvasFocused (const CanvasState& canvas)
{
    if (canvas.librarySelection != nullptr && ! canvas.librarySelection->selectedSongs().empty())
        return false;
    // One selected row still leaves the canvas focused; the second takes the focus away.
    return canvas.songList.selectedRows().size() < 2;
}

void canvasClick (CanvasState& canvas, const CanvasFrame& frame, QPointF contentPoint, Qt::KeyboardModifiers modifiers)
{
    const auto beat = clickedBeat (canvas, frame, contentPoint.x(), modifiers);
    const auto& cursor = canvas.editor.rangeSelection();
    if (modifiers.testFlag (Qt::ShiftModifier) && cursor)
    {
        if (! beat)
            return;
        // Works on a copy, so the lane and the start stay as they were: a cursor at beat 8 with a
        // click at beat 4 gives 8 to 4.
        auto range = *cursor;
        range.range.end = *beat;
        range.flag = true;
        canvas.editor.setRangeSelection (range);
        return;
    }

    // The selections are emptied before the beat and lane are checked, so a click that places no
    // cursor still clears them.
    if (canvas.librarySelection != nullptr)
        canvas.librarySelection->clearSelection();
    canvas.songList.clearRowSelection();
    const auto lane = laneAtY (frame.layout.laneRows, contentPoint.y());
    if (! beat || lane < 0)
        return;
    canvas.editor.setRangeSelection (lane, *beat);
    if (canvas.cursorMoved)
        canvas.cursorMoved (*beat);
}
} // namespace editor
