/*
 * Builds a canvas element whose paint callback reads the rectangle from the element it is handed,
 * and whose pointer callback owns the two click handlers.
 */
#include "ui/kit/paint/RangeSelectionBox.h"

#include "ui/kit/paint/LaneCursor.h"
#include "ui/kit/paint/MarkerPainters.h"

#include <QColor>
#include <QPainter>

#include <utility>

namespace kit
{
CanvasElement rangeSelectionBox (std::string key, QRectF rect, std::function<void (const CanvasPointerEvent&)> onPrimaryClick,
                                 std::function<void (const CanvasPointerEvent&)> onSecondaryClick)
{
    CanvasElement box;
    box.key = std::move (key);
    // Normalising here makes left() the smaller x, which the marks at the two ends depend on.
    box.rect = rect.normalized();
    box.hit = HitKind::opaque;
    box.paint = [] (QPainter& painter, const CanvasElement& element)
    {
        const QRectF& area = element.rect;
        const QColor marker { 0xD8, 0xFF, 0x3D };
        // The translucent fill goes first so that the cursor and the marks stay at full strength;
        // 64 of 255 is about 25 %.
        painter.fillRect (area, QColor (0xEF, 0xFF, 0xAE, 64));
        laneCursor (false) (painter, area);
        paintPlayheadMarks (painter, area, area.left(), false, true, marker);
        paintPlayheadMarks (painter, area, area.right(), true, false, marker);
    };
    box.onPointer = [primary = std::move (onPrimaryClick), secondary = std::move (onSecondaryClick)] (const CanvasPointerEvent& event)
    {
        if (event.type != CanvasPointerEvent::Type::press)
            return false;
        if (event.button == Qt::LeftButton && primary)
            primary (event);
        else if (event.button == Qt::RightButton && secondary)
            secondary (event);
        // False is returned even after a handler has run, so the press is never claimed.
        return false;
    };
    return box;
}
} // namespace kit
