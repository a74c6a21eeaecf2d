#pragma once

#include "ui/editor/CanvasState.h"
#include "ui/kit/CanvasElement.h"

#include <string>

namespace editor
{
/** A child of the canvas placed at a rectangle under a key, built only while its horizontal span
    is on screen (`isOnScreen`, default margin): off screen it is an empty box of the same place,
    so that a far item costs the canvas nothing to paint or hit. GUI thread. */
struct CulledPositioned
{
    static kit::CanvasElement element (std::string key, QRectF rect, kit::CanvasElement child, const CanvasFrame& frame);
};
} // namespace editor
