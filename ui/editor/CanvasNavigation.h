#pragma once

#include "ui/editor/CanvasState.h"
#include "ui/kit/CanvasElement.h"
#include "ui/kit/CanvasPointerEvent.h"

#include <vector>

namespace editor
{
/** Moves the canvas's view by a wheel or trackpad event at the pointer, through the viewport's
    gesture (350 zoom units zoom by 7 times).

    A mouse wheel (no phase) is a gesture of its own from the beat under the pointer: a notch
    sideways pans 60 px, a notch up zooms in by 60 units (7 to the power 60/350, about 1.396
    times) and down out, and with Shift the vertical wheel pans 60 px a notch instead (down
    towards later beats). A trackpad gesture (a phased event) anchors at the beat under the
    pointer when it begins; while Ctrl is held its updates pan by the negated horizontal pixel
    delta and zoom by twice the vertical one; without Ctrl an update that pans only counts as a
    manual scroll of the view (`manualScrollCount`). Pinch scales do not reach us on X11.
    The event's content position is read at the viewport's current scroll and zoom, which the
    canvas follows at once, so events that come faster than builds still anchor right.
    Returns true: the event is used up. GUI thread. */
bool navigateCanvas (CanvasState& canvas, const kit::CanvasWheelEvent& event);

/** Layer 19 of the mix editor canvas: one transparent element over the whole stack that takes
    wheel and trackpad events for `navigateCanvas` and lets hits and hover through to the layers
    below it. GUI thread. */
std::vector<kit::CanvasElement> buildNavigationLayer (CanvasState& canvas, const CanvasFrame& frame);
} // namespace editor
