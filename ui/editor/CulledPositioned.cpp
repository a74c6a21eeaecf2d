/*
 * Returns a pass-through box with the given key and rectangle in either case, and adds the already
 * built child only when the horizontal span is on screen.
 */
#include "ui/editor/CulledPositioned.h"

#include "ui/editor/ClipLayer.h"

namespace editor
{
kit::CanvasElement CulledPositioned::element (std::string key, QRectF rect, kit::CanvasElement child, const CanvasFrame& frame)
{
    kit::CanvasElement placed;
    placed.key = std::move (key);
    placed.rect = rect;
    placed.hit = kit::HitKind::passThrough;
    if (isOnScreen (frame, rect.left(), rect.width()))
        placed.children.push_back (std::move (child));
    return placed;
}
} // namespace editor
