/*
 * Strokes brackets, frames, rings and borders, and draws panels through RaisedTile. The functions
 * that stroke directly save and restore the painter, so their pen, brush and composition mode do
 * not reach the caller's next drawing.
 */
#include "ui/kit/paint/FramePainters.h"

#include "ui/kit/RaisedTile.h"

#include <QPainterPath>

#include <algorithm>

namespace kit
{
void paintCornerBrackets (QPainter& painter, const QRectF& rect, const QColor& colour, bool diagonalOnly)
{
    constexpr double arm = 6.0;
    // Half a pixel inwards puts a 1 px stroke wholly inside the rectangle, on whole pixels when
    // the edges are whole numbers.
    const QRectF r = rect.adjusted (0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    // The signs dx and dy point from the corner into the rectangle. Each call starts a new
    // subpath, which keeps the corners unconnected.
    const auto corner = [&] (QPointF at, double dx, double dy) {
        path.moveTo (at.x() + dx * arm, at.y());
        path.lineTo (at);
        path.lineTo (at.x(), at.y() + dy * arm);
    };
    corner (r.topLeft(), 1, 1);
    corner (r.bottomRight(), -1, -1);
    if (! diagonalOnly)
    {
        corner (r.topRight(), -1, 1);
        corner (r.bottomLeft(), 1, -1);
    }
    // Antialiasing stays as the caller set it, unlike in the other strokes here.
    painter.save();
    painter.setPen (QPen (colour, 1.0));
    painter.setBrush (Qt::NoBrush);
    painter.drawPath (path);
    painter.restore();
}

void paintFocusFrame (QPainter& painter, const QRectF& rect, bool enabled)
{
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (QPen (QColor (255, 255, 255, enabled ? 255 : 128), 1.0));
    painter.setBrush (Qt::NoBrush);
    // The stroke covers 0.5 to 1.5 px outside the rectangle, so clipping to the rectangle would
    // hide it.
    painter.drawRoundedRect (rect.adjusted (-1, -1, 1, 1), 4.0, 4.0);
    painter.restore();
}

void paintRaisedPanel (QPainter& painter, const QRectF& rect, double radius, double borderWidth, double borderOpacity, bool flat)
{
    // Sets the first two values and the first flag, and leaves at zero or false those that
    // paintShadowPanel sets; the two functions divide one tile's parts between them.
    RaisedTile (radius, { borderWidth, borderOpacity, 0.0, 0.0 }, { ! flat, false }).paint (painter, rect, {});
}

void paintShadowPanel (QPainter& painter, const QRectF& rect, double radius, double elevation, double borderWidth, bool flat)
{
    RaisedTile (radius, { 0.0, 0.0, borderWidth, elevation }, { false, ! flat }).paint (painter, rect, {});
}

void paintLightRing (QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (QPen (QColor (0xE3, 0xE8, 0xEA), 1.0));
    painter.setBrush (Qt::NoBrush);
    painter.drawRoundedRect (rect.adjusted (0.5, 0.5, -0.5, -0.5), 4.0, 4.0);
    painter.restore();
}

void paintOutsetBorder (QPainter& painter, const QRectF& rect, double radius, double width, const QColor& colour,
                        std::optional<QBrush> gradient, QPainter::CompositionMode mode)
{
    // Qt draws a pen of width 0 as a 1 px line, so no border has to be an early return.
    if (! (width > 0.0))
        return;
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setCompositionMode (mode);
    painter.setPen (QPen (gradient ? *gradient : QBrush (colour), width));
    painter.setBrush (Qt::NoBrush);
    // The radius grows with the outset to keep the curves concentric. The outset does not follow
    // the width: a 3 px border just touches the rectangle, and a wider one overlaps it.
    const double grown = radius + 1.5;
    painter.drawRoundedRect (rect.adjusted (-1.5, -1.5, 1.5, 1.5), grown, grown);
    painter.restore();
}
} // namespace kit
