#pragma once

#include "ui/kit/CanvasElement.h"

#include <QRectF>

#include <functional>
#include <string>

namespace kit
{
/** The box of a non-empty range selection on a lane: filled #EFFFAE at 25 % opacity, the
    empty-lane cursor at its left edge, and position markers in #D8FF3D at both ends (a bottom
    triangle at the left end, a top triangle at the right). A rectangle with a negative width (a
    range dragged leftwards) is drawn normalised.

    The element is opaque. A press of the primary button runs `onPrimaryClick`, one of the
    secondary button `onSecondaryClick`; each receives the event with its global position, and
    neither holds the pointer. An empty handler ignores its button. GUI thread. */
CanvasElement rangeSelectionBox (std::string key, QRectF rect, std::function<void (const CanvasPointerEvent&)> onPrimaryClick,
                                 std::function<void (const CanvasPointerEvent&)> onSecondaryClick);
} // namespace kit
