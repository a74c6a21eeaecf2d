#pragma once

#include "ui/editor/CanvasState.h"
#include "ui/kit/CanvasElement.h"

#include <vector>

namespace editor
{
/** The canvas's background: one opaque #0C0D0E element across the whole stack
    ("background.fill"). A primary click is a canvas click (`canvasClick`). A secondary click first
    makes the same canvas click at the pointer, so the menu's state reads the cursor the click has
    just placed, then opens a menu at the pointer with the single entry "Paste" (the editor's paste
    action, enabled when that is available), then empties the item selection, telling its
    listeners. Both then request a rebuild. GUI thread (engine reads). */
std::vector<kit::CanvasElement> buildBackgroundLayer (CanvasState& canvas, const CanvasFrame& frame);

/** The edge scroller's speed while the play position is dragged along the ruler. */
inline constexpr double rulerDragSpeed = 50.0;

/** The ruler: the time ruler strip (`MixRulerStrip`, "ruler.drag") across the content over the
    ruler row, its marker the canvas playhead and its hover kept in the canvas state. It holds a
    primary press and drags the play position: at the press and at every move, the beat under
    the pointer (scroll + the pointer's x in the view, never below 0) is placed, and the edge
    scroller runs at `rulerDragSpeed`, placing it again under the still pointer after each step;
    the release stops the scroller. While the player has this canvas's mix loaded
    (`isCanvasMixLoaded`) a playing player seeks to the beat and the editor's playhead hook
    (`MixEditorState::playheadPlaced`) hears it; otherwise it becomes the canvas playhead. A
    beat that is not a finite number (a zoom of 0) is ignored. GUI thread (engine reads). */
std::vector<kit::CanvasElement> buildRulerLayer (CanvasState& canvas, const CanvasFrame& frame);
} // namespace editor
