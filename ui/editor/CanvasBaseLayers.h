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

/** The ruler: the time ruler strip (`MixRulerStrip`, "ruler.drag") across the content over the
    ruler row, its marker the canvas playhead and its hover kept in the canvas state. It holds a
    primary press and follows the drag: at every move the beat under the pointer, never below 0,
    goes to the editor's playhead hook (`MixEditorState::playheadPlaced`) while the player has
    this canvas's mix loaded (`isCanvasMixLoaded`), and otherwise becomes the canvas playhead. A
    beat that is not a finite number (a zoom of 0) is ignored. GUI thread (engine reads). */
std::vector<kit::CanvasElement> buildRulerLayer (CanvasState& canvas, const CanvasFrame& frame);
} // namespace editor
