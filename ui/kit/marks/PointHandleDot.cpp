/*
 * Paints round handles and preview dots through one shared circle routine, and wraps each in a
 * canvas element that holds a copy of its look. A look changed later, such as the hover state,
 * therefore needs a new element to show.
 */
#include "ui/kit/marks/PointHandleDot.h"

#include <QPainter>
#include <QPen>

namespace kit
{
namespace
{
    void paintDot (QPainter& painter, const QRectF& circle, const QColor& fill, bool framed)
    {
        painter.save();
        painter.setRenderHint (QPainter::Antialiasing);
        painter.setPen (framed ? QPen (Qt::black, 1.0) : QPen (Qt::NoPen));
        painter.setBrush (fill);
        // Half a pixel of inset keeps the 1 px outline, which is centred on the path, within
        // `circle`.
        painter.drawEllipse (framed ? circle.adjusted (0.5, 0.5, -0.5, -0.5) : circle);
        painter.restore();
    }

    QRectF centredSquare (const QRectF& rect, double side)
    {
        return { rect.center().x() - side / 2.0, rect.center().y() - side / 2.0, side, side };
    }
} // namespace

void PointHandleDot::paint (QPainter& painter, const QRectF& rect) const
{
    // Hovering grows the circle by shrinking its surrounding space: in a 12 px rectangle it goes
    // from 8 to 10 px.
    const double space = hovered ? 1.0 : 2.0;
    const QRectF circle = rect.adjusted (space, space, -space, -space);
    // A rectangle of 4 px or less has no room for the unhovered circle, so nothing is drawn.
    if (circle.isEmpty())
        return;
    paintDot (painter, circle, colour, true);
    if (hovered)
        paintDot (painter, centredSquare (rect, 4.0), centre ? Qt::white : Qt::black, false);
}

CanvasElement PointHandleDot::element (std::string key, QRectF rect) const
{
    CanvasElement dot;
    dot.key = std::move (key);
    dot.rect = rect;
    dot.paint = [look = *this] (QPainter& painter, const CanvasElement& self) { look.paint (painter, self.rect); };
    return dot;
}

void PreviewDot::paint (QPainter& painter, const QRectF& rect) const
{
    // Only the centre of `rect` matters here; the dot keeps its fixed side whatever the size of
    // the rectangle.
    paintDot (painter, centredSquare (rect, side), colour, true);
}

CanvasElement PreviewDot::element (std::string key, QRectF rect) const
{
    CanvasElement dot;
    dot.key = std::move (key);
    dot.rect = rect;
    dot.paint = [look = *this] (QPainter& painter, const CanvasElement& self) { look.paint (painter, self.rect); };
    return dot;
}
} // namespace kit
