/*
 * Picks a colour and a stroke width from the selection state, then strokes a single rounded
 * rectangle with them; the canvas element wraps that same painting.
 */
#include "ui/kit/marks/SelectionFrame.h"

#include "ui/kit/paint/PaintRoutines.h"

#include <QPainter>
#include <QPen>

namespace kit
{
void SelectionFrame::paint (QPainter& painter, const QRectF& rect) const
{
    QColor colour;
    double width = 0.0;
    if (state == ItemSelectionState::explicitly || dimmed)
    {
        colour = SelectionStyle::of (ItemSelectionState::explicitly).accent;
        width = 2.0;
        if (state != ItemSelectionState::explicitly)
            colour = paint::withOpacity (colour, 0.5);
    }
    else if (state == ItemSelectionState::implicitly)
    {
        const auto style = SelectionStyle::of (ItemSelectionState::implicitly);
        colour = style.accent;
        width = style.frameWidth;
    }
    // A width still at 0 means the state asks for no frame. A rectangle no larger than the stroke
    // is skipped too, because the inset below would leave it without a positive size.
    if (! (width > 0.0) || rect.width() <= width || rect.height() <= width)
        return;
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (QPen (colour, width));
    painter.setBrush (Qt::NoBrush);
    const double half = width / 2.0;
    painter.drawRoundedRect (rect.adjusted (half, half, -half, -half), cornerRadius, cornerRadius);
    painter.restore();
}

CanvasElement SelectionFrame::element (std::string key, QRectF rect) const
{
    CanvasElement frame;
    frame.key = std::move (key);
    frame.rect = rect;
    // The lambda keeps its own copy of this frame, so the element may outlive it. The rectangle is
    // read from the element at paint time.
    frame.paint = [look = *this] (QPainter& painter, const CanvasElement& self) { look.paint (painter, self.rect); };
    return frame;
}
} // namespace kit
