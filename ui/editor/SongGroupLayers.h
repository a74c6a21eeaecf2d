#pragma once

#include "ui/editor/CanvasState.h"
#include "ui/kit/CanvasElement.h"

#include <vector>

namespace editor
{
// The marks of the canvas's clip groups (songs of more than one clip, or with transitions); a
// lone clip gets none of them.

/** Layer 12: an outline per group none of whose clips is selected, drawn in the group's selection
    state over 1 px left of its start to its end and 2 px above and below its lane row, at its
    dragged place while the drag moves it; unless explicitly selected it shows, dimmed, while the
    pointer is over one of its clips. It takes no pointer input. GUI thread (engine reads). */
std::vector<kit::CanvasElement> buildSongElementsLayer (CanvasState& canvas, const CanvasFrame& frame);

/** Layer 10, while nothing is dragged: per group on screen a frame "MixClipGroupFrame_<key>" over
    the same rectangle, and a selection border "MixClipGroupSelectionBorder_<key>" from its start
    to 1 px before its end and 1 px above and below its lane row, which shows its hover only while
    a clip of the group is selected. A tap on the border puts the cursor at the beat under the
    pointer on the group's lane, takes the group's selected clips out of the selection unless the
    group is selected, and clicks the group; a secondary click puts the cursor there, makes the
    group the focus and the whole selection unless it is selected, and opens its menu. GUI thread
    (engine reads). */
std::vector<kit::CanvasElement> buildSongGroupFramesLayer (CanvasState& canvas, const CanvasFrame& frame);
} // namespace editor
