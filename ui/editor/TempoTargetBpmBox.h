#pragma once

#include "ui/editor/CanvasState.h"
#include "ui/kit/CanvasElement.h"
#include "ui/kit/ItemSelectionState.h"

#include <functional>
#include <string>

namespace editor
{
/** The box of a tempo target in the canvas's tempo row: its tempo as a whole number, centred
    (Roboto 14, 400) with 3 px of room on its left, on a background that lightens with its
    selection state, framed (corner radius 4) in that state's selection style unless it is none. While the pointer is pressed on it the
    box, frame and all, grows to 1.1 times its size over 75 ms, and shrinks back as fast once
    the press ends; over it the pointer is the up-down resize pointer. Its pointer events go to
    the handler the row gives. */
struct TempoTargetBpmBox
{
    static constexpr double pressedScale = 1.1;
    static constexpr int scaleMilliseconds = 75;

    double bpm = 0.0;
    kit::ItemSelectionState state = kit::ItemSelectionState::none;
    /** 0.33 for a target the moving items cover, else 1. */
    double opacity = 1.0;

    /** The box over `rect` (content coordinates), scaled as its press on `canvas` has it now. */
    kit::CanvasElement element (CanvasState& canvas, std::string key, QRectF rect,
                                std::function<bool (const kit::CanvasPointerEvent&)> onPointer) const;

    /** Tells the box's scale that the press on `key` began (true) or ended (false); the canvas
        is rebuilt at every frame until the scale has arrived. Boxes of a canvas without a widget
        keep their size. GUI thread. */
    static void setPressed (CanvasState& canvas, const std::string& key, bool pressed);
    /** The scale of the box `key` now: between 1 and 1.1. */
    static double scaleOf (const CanvasState& canvas, const std::string& key);
};
} // namespace editor
