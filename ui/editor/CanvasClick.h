#pragma once

#include "ui/editor/CanvasState.h"

#include <QPointF>
#include <Qt>

namespace editor
{
/** Whether the editor counts as focused, so the canvas draws its cursor and range: not while any
    library song or at least two entries of the song list are selected. GUI thread. */
bool isCanvasFocused (const CanvasState& canvas);

/** A click on the canvas at `contentPoint` (content coordinates: x includes the scroll). The
    clicked beat is snapped to the editor's grid (the minor step for the frame's visible beats,
    on the grid of the song under it) unless snapping is off (`isFreePositioning`: Ctrl held, grid
    lock off, or 600 px per beat and more).

    Without Shift (or with Shift but no cursor to extend from) it empties the library's song
    selection and the song list's row selection, puts the cursor at the clicked beat on the lane
    under the pointer and tells `cursorMoved` the beat. With Shift it selects the range on the
    cursor's lane from the cursor's beat to the clicked beat (reversed when clicked before it).
    A beat that is not a number (a zoom of 0) or a canvas without lanes places nothing.

    The caller requests the rebuild. GUI thread (engine reads). */
void canvasClick (CanvasState& canvas, const CanvasFrame& frame, QPointF contentPoint, Qt::KeyboardModifiers modifiers);
} // namespace editor
