/*
 * Paints a translucent rounded frame with two lines across it, and wraps that painting in a canvas
 * element that passes its own rectangle to `paint`.
 */
#include "ui/kit/marks/ClipGroupFrame.h"

#include <QPainter>
#include <QPen>

namespace kit
{
QColor ClipGroupFrame::colour()
{
    QColor frame (0x63, 0x92, 0xAB);
    frame.setAlphaF (0.33f);
    return frame;
}

void ClipGroupFrame::paint (QPainter& painter, const QRectF& rect)
{
    if (rect.width() <= 2.0 || rect.height() <= 2.0)
        return;
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (QPen (colour(), 2.0));
    painter.setBrush (Qt::NoBrush);
    // A 2 px pen straddles its path, so insetting the path by 1 px keeps the stroke inside `rect`.
    painter.drawRoundedRect (rect.adjusted (1, 1, -1, -1), 6.0, 6.0);
    painter.setRenderHint (QPainter::Antialiasing, false);
    // Crisp 1 px lines: the upper one centred 24.5 px below the top, the lower one ending 27 px
    // above the bottom.
    const auto line = [&] (double top) {
        // A line that would not lie within the frame is skipped: at height 28 the upper one is
        // drawn at 24, while the lower one would fall at 0 and is left out. The 2 px side insets
        // keep the translucent colour from doubling over the border.
        if (top > rect.top() && top + 1.0 < rect.bottom())
            painter.fillRect (QRectF (rect.left() + 2.0, top, rect.width() - 4.0, 1.0), colour());
    };
    line (rect.top() + 24.0);
    line (rect.bottom() - 28.0);
    painter.restore();
}

CanvasElement ClipGroupFrame::element (std::string key, QRectF rect)
{
    CanvasElement frame;
    frame.key = std::move (key);
    frame.rect = rect;
    frame.paint = [] (QPainter& painter, const CanvasElement& self) { paint (painter, self.rect); };
    return frame;
}
} // namespace kit
