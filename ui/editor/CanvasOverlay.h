#pragma once

#include "ui/editor/CanvasState.h"
#include "ui/kit/CanvasElement.h"

#include <vector>

namespace editor
{
/** Whether the mix player's loaded project has this canvas's mix loaded. GUI thread (engine
    reads). */
bool isCanvasMixLoaded (const CanvasState& canvas);

/** The playhead layer: one pass-through line at the canvas playhead's beat, from 8 px below the
    top to 8 px above the bottom. It is there while the player plays this canvas's mix, and
    otherwise only for a playhead above beat 0; a playhead that is not a finite number draws
    nothing. The canvas rebuilds it whenever the canvas playhead changes. GUI thread (engine reads). */
std::vector<kit::CanvasElement> buildPlayheadLine (CanvasState& canvas, const CanvasFrame& frame);

/** The cursor overlay over the clips, bottom first; nothing without a range selection.
    - While the editor is focused (`isCanvasFocused`): a 3 px 50 % #EFFFAE marker across the
      intervals row when the cursor lies strictly inside a structure interval
      ("cursor.intervalMarker"); then on the cursor's lane either the range box ("cursor.box",
      see `kit::rangeSelectionBox`; a primary click in it is a canvas click, a secondary one opens
      the editor command menu at the pointer) or, for an empty range, the lane cursor
      ("cursor.laneCursor") in its form over a clip when a clip of the lane strictly holds the
      cursor.
    - Always: the cursor line ("cursor.line"), #EFFFAE with a triangle at each end, over the
      canvas's height less 22 px at the top and at the bottom.
    A range whose length is not a number draws no box. GUI thread (engine reads). */
std::vector<kit::CanvasElement> buildCursorOverlay (CanvasState& canvas, const CanvasFrame& frame);
} // namespace editor
