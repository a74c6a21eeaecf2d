/*
 * Draws small markers, guides, ticks and tracks straight onto the caller's painter. The painting
 * functions do not depend on each other; paintParameterMarker alone hands part of its work, the
 * icon, to paintShapeIcon. Where a function changes the pen, brush or render hints, it does so
 * between save and restore, so the caller's state survives. MarkerRowFit::of only calculates how
 * many items fit.
 */
#include "ui/kit/paint/MarkerPainters.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kit
{
void paintPositionMarker (QPainter& painter, const QRectF& rect, double tip, const QColor& colour)
{
    QPainterPath triangle;
    triangle.moveTo (rect.bottomLeft());
    // `tip` is the triangle's height, measured up from the bottom: in a rectangle 20 high, a tip
    // of 6 puts the apex 14 below the top.
    triangle.lineTo (rect.left() + rect.width() / 2.0, rect.bottom() - tip);
    triangle.lineTo (rect.bottomRight());
    triangle.closeSubpath();
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    painter.fillPath (triangle, colour);
    painter.restore();
    // Filled after the restore, so the line is drawn with the caller's render hints, not with the
    // antialiasing set for the triangle.
    painter.fillRect (QRectF (rect.left() + rect.width() / 2.0 - 0.5, rect.top(), 1.0, rect.height()), colour);
}

// `x` is in the painter's coordinates, not an offset from the rectangle's left edge as the guides
// of paintGuideLines are. It is not limited to the rectangle.
void paintPlayheadMarks (QPainter& painter, const QRectF& rect, double x, bool top, bool bottom, const QColor& colour)
{
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    if (top)
    {
        QPainterPath down;
        down.moveTo (x - 3.5, rect.top());
        down.lineTo (x + 3.5, rect.top());
        down.lineTo (x, rect.top() + 6.0);
        down.closeSubpath();
        painter.fillPath (down, colour);
    }
    if (bottom)
    {
        QPainterPath up;
        up.moveTo (x - 3.5, rect.bottom());
        up.lineTo (x + 3.5, rect.bottom());
        up.lineTo (x, rect.bottom() - 6.0);
        up.closeSubpath();
        painter.fillPath (up, colour);
    }
    painter.restore();
}

void paintPinMarker (QPainter& painter, const QRectF& rect, double x)
{
    const QColor colour (0xE3, 0xE8, 0xEA);
    QPainterPath pin;
    pin.moveTo (x - 4, rect.top());
    pin.lineTo (x - 4, rect.top() + 10);
    pin.lineTo (x, rect.top() + 14);
    pin.lineTo (x + 4, rect.top() + 10);
    pin.lineTo (x + 4, rect.top());
    pin.closeSubpath();
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    painter.fillPath (pin, colour);
    painter.restore();
    // The pin keeps its 14 px even in a shorter rectangle; the line then gets height 0 instead of
    // a negative one.
    painter.fillRect (QRectF (x - 0.5, rect.top() + 14, 1.0, std::max (0.0, rect.height() - 14)), colour);
}

void paintCentredColumn (QPainter& painter, const QRectF& rect, const QColor& fill, bool showLine, double lineWidth,
                         const QColor& lineColour, bool highlighted)
{
    painter.fillRect (rect, fill);
    if (! showLine)
        return;
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (QPen (highlighted ? QColor (255, 255, 255, 179) : lineColour, lineWidth, Qt::SolidLine, Qt::RoundCap));
    const double x = rect.center().x();
    // In a column 100 high the line runs from 5 to 98.5, and the round caps add half the line
    // width at each end.
    painter.drawLine (QPointF (x, rect.top() + rect.height() * 0.05), QPointF (x, rect.bottom() - 1.5));
    painter.restore();
}

void paintDivider (QPainter& painter, const QRectF& rect, const QColor& colour)
{
    painter.fillRect (QRectF (rect.left(), rect.top(), 1.0, rect.height()), colour);
    // This line starts half a pixel into the first one, so the order decides which colour lies on
    // top where they overlap.
    painter.fillRect (QRectF (rect.left() + 0.5, rect.top(), 1.0, rect.height()), QColor (0x28, 0x2D, 0x30));
}

void paintEmptyPicture (QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (QPen (QColor (0x45, 0x5A, 0x64), 2.0));
    painter.setBrush (Qt::NoBrush);
    // The 2 px pen is centred on the edge, so the frame reaches 1 px outside the rectangle.
    painter.drawRect (rect);
    painter.drawLine (rect.topLeft(), rect.bottomRight());
    painter.drawLine (rect.topRight(), rect.bottomLeft());
    painter.restore();
}

void paintGuideLines (QPainter& painter, const QRectF& rect, std::span<const double> guides, bool dashed, const QColor& colour)
{
    for (const double x : guides)
    {
        if (! dashed)
        {
            painter.fillRect (QRectF (rect.left() + x, rect.top(), 1.0, rect.height()), colour);
            continue;
        }
        // The last dash is cut at the bottom edge: a height of 18 gives dashes of 4, 4 and 2.
        for (double y = rect.top(); y < rect.bottom(); y += 8.0)
            painter.fillRect (QRectF (rect.left() + x, y, 1.0, std::min (4.0, rect.bottom() - y)), colour);
    }
}

void paintTickMarks (QPainter& painter, const QRectF& rect, double gap, const QColor& colour, const QColor& endColour)
{
    // A height of 20 with a gap of 8 leaves 6 px at each end; a gap larger than the height leaves
    // nothing.
    const double half = std::max (0.0, (rect.height() - gap) / 2.0);
    for (int i = 0; i < 10; ++i)
    {
        // Ten ticks have nine spaces between them. The last one starts at the right edge, so its 1
        // px width lies just beyond the rectangle.
        const double x = rect.left() + i * rect.width() / 9.0;
        const QColor& tick = (i == 0 || i == 9) ? endColour : colour;
        painter.fillRect (QRectF (x, rect.top(), 1.0, half), tick);
        painter.fillRect (QRectF (x, rect.bottom() - half, 1.0, half), tick);
    }
}

void paintSliderTrack (QPainter& painter, const QRectF& rect, const QColor& track, const QColor& centreLine)
{
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (Qt::NoPen);
    painter.setBrush (track);
    // The track reaches 8 px either side of the middle whatever the rectangle's height; the centre
    // line alone follows that height.
    painter.drawRoundedRect (QRectF (rect.left(), rect.center().y() - 8.0, rect.width(), 16.0), 2.0, 2.0);
    painter.restore();
    painter.fillRect (QRectF (rect.center().x() - 0.5, rect.top(), 1.0, rect.height()), centreLine);
}
void paintParameterMarker (QPainter& painter, const QRectF& box, const ParameterMarker& marker)
{
    const QRectF frame (box.topLeft(), QSizeF (ParameterMarker::size, ParameterMarker::size));
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    // One opacity is chosen, not a sum: a hovered marker that is also active gets the highlight
    // opacity.
    const double groundOpacity = marker.selected || marker.hovered ? ParameterMarker::highlightOpacity
                                 : marker.active                   ? ParameterMarker::activeOpacity
                                                                   : 0.0;
    if (groundOpacity > 0.0)
    {
        QColor ground = marker.colour;
        // The colour's own alpha is scaled, not replaced: a half-transparent colour at 0.33 ends
        // near 0.165.
        ground.setAlphaF (static_cast<float> (marker.colour.alphaF() * groundOpacity));
        painter.setPen (Qt::NoPen);
        painter.setBrush (ground);
        painter.drawRoundedRect (frame, ParameterMarker::cornerRadius, ParameterMarker::cornerRadius);
    }
    if (marker.selected)
    {
        painter.setPen (QPen (QColor (0xE3, 0xE8, 0xEA), 1.0));
        painter.setBrush (Qt::NoBrush);
        // Moving in by half the pen's width keeps the 1 px border inside the box.
        painter.drawRoundedRect (frame.adjusted (0.5, 0.5, -0.5, -0.5), ParameterMarker::cornerRadius, ParameterMarker::cornerRadius);
    }
    const QSizeF shapeSize = marker.shape == ShapeKind::triangle ? QSizeF (8.0, 7.0) : QSizeF (6.0, 6.0);
    // In the 16 px box a 6 × 6 shape runs from 5 to 11 both ways, and the triangle from 4 to 12
    // across and 4.5 to 11.5 down.
    const QRectF shape (frame.center() - QPointF (shapeSize.width() / 2.0, shapeSize.height() / 2.0), shapeSize);
    paintShapeIcon (painter, shape, marker.shape, marker.colour, true, false);
    painter.restore();
}

void paintDotSummary (QPainter& painter, const QRectF& rect, std::span<const SummaryDot> dots, double pitch)
{
    constexpr double dotSize = 6.0;
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    for (std::size_t i = 0; i < dots.size(); ++i)
    {
        // With a pitch of 10 the centres lie 5, 15 and 25 px from the left. Dots beyond the
        // rectangle's width are still drawn.
        const QPointF centre (rect.left() + (static_cast<double> (i) + 0.5) * pitch, rect.center().y());
        const QRectF dot (centre - QPointF (dotSize / 2.0, dotSize / 2.0), QSizeF (dotSize, dotSize));
        painter.setBrush (dots[i].colour);
        painter.setPen (dots[i].edited ? QPen (Qt::white, 1.0) : QPen (Qt::NoPen));
        // The outline adds half a pixel all round, so the edited dot is shrunk by as much and
        // keeps the outer size of the others.
        painter.drawEllipse (dots[i].edited ? dot.adjusted (0.5, 0.5, -0.5, -0.5) : dot);
    }
    painter.restore();
}

MarkerRowFit MarkerRowFit::of (std::size_t count, double itemWidth, double width, bool hasIcon)
{
    MarkerRowFit fit;
    // Written as a negation, the width test also rejects NaN. The result is then no items and no
    // icon, even for a row that has one.
    if (itemWidth <= 0.0 || ! (width > 0.0))
        return fit;
    fit.shown = std::min (count, static_cast<std::size_t> (std::floor (width / itemWidth)));
    // The icon depends on the free room, not on dropped items. At 16 px each in 200 px, 5 items
    // leave 120 and the icon shows; 12 leave 8 and it does not. Once items are dropped, less than
    // one item's width is left, so the icon then needs items wider than 48.
    fit.icon = hasIcon && width - static_cast<double> (fit.shown) * itemWidth > iconRoom;
    return fit;
}
} // namespace kit
