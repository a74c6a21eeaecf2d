/*
 * Builds the callback that paints a lane cursor. The form is chosen once, when the callback is
 * made, and neither lambda captures anything, so one callback serves any number of rectangles.
 */
#include "ui/kit/paint/LaneCursor.h"

#include "ui/kit/paint/MarkerPainters.h"

#include <QColor>
#include <QPainter>

namespace kit
{
namespace
{
    const QColor cursorColour { 0xEF, 0xFF, 0xAE };
    const QColor bandColour { 0x0C, 0x0D, 0x0E };
} // namespace

std::function<void (QPainter&, const QRectF&)> laneCursor (bool overClip)
{
    if (! overClip)
        return [] (QPainter& painter, const QRectF& rect) {
            painter.fillRect (QRectF (rect.left() - 1.0, rect.top(), 3.0, rect.height()), cursorColour);
        };
    return [] (QPainter& painter, const QRectF& rect)
    {
        // The band goes first, or it would cover the line; it leaves 2 px on either side of it.
        painter.fillRect (QRectF (rect.left() - 2.0, rect.top(), 5.0, rect.height()), bandColour);
        painter.fillRect (QRectF (rect.left(), rect.top(), 1.0, rect.height()), cursorColour);
        paintPlayheadMarks (painter, rect, rect.left() + 0.5, true, true, cursorColour);
    };
}
} // namespace kit
