/*
 * Paints icons, curve areas, callouts and shadows from vector paths. The painters build or place a
 * path, then fill or stroke it with antialiasing switched on inside a save and restore, so the
 * caller's painter state survives. Shadows take a detour: they are drawn into a temporary image,
 * blurred there and then drawn at the matching position. Vector icons get their size from the
 * fitting function, whose empty result means there is nothing to draw.
 */
#include "ui/kit/paint/ShapePainters.h"

#include "ui/kit/paint/PaintRoutines.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace kit
{
namespace
{
QPainterPath shapePath (const QRectF& rect, ShapeKind kind)
{
    QPainterPath path;
    const double side = std::min (rect.width(), rect.height());
    // The shape is fitted into a centred square of the shorter side, so a wide or tall rectangle
    // does not stretch it.
    const QRectF box (rect.center().x() - side / 2.0, rect.center().y() - side / 2.0, side, side);
    switch (kind)
    {
        case ShapeKind::circle:
            path.addEllipse (box);
            break;
        case ShapeKind::square:
            path.addRoundedRect (box, 1.0, 1.0);
            break;
        case ShapeKind::triangle:
        {
            const QPointF top (box.center().x(), box.top()), right = box.bottomRight(), left = box.bottomLeft();
            // Each corner is cut 15 % of the box width along both of its edges, 3 units for a box
            // of 20, and bridged by a curve with the corner as control point.
            const double round = 0.15 * box.width();
            const auto towards = [] (QPointF from, QPointF to, double distance) {
                const QPointF delta = to - from;
                const double length = std::hypot (delta.x(), delta.y());
                // Corners that coincide have no direction, so the point stays put and a division
                // by zero is avoided.
                return length > 0.0 ? from + delta * (distance / length) : from;
            };
            const QPointF corners[] = { top, right, left };
            for (int i = 0; i < 3; ++i)
            {
                const QPointF corner = corners[i], next = corners[(i + 1) % 3], previous = corners[(i + 2) % 3];
                const QPointF in = towards (corner, previous, round), out = towards (corner, next, round);
                if (i == 0)
                    path.moveTo (in);
                else
                    path.lineTo (in);
                path.quadTo (corner, out);
            }
            path.closeSubpath();
            break;
        }
        case ShapeKind::diamond:
        {
            QPainterPath square;
            // A square of side / √2 has a diagonal equal to side, so after the quarter-right-angle
            // turn it spans the box: 14.14 for a side of 20. It is built around the origin so that
            // it turns about its own centre.
            square.addRoundedRect (QRectF (-side / 2.0 / std::sqrt (2.0), -side / 2.0 / std::sqrt (2.0), side / std::sqrt (2.0), side / std::sqrt (2.0)),
                                   1.0, 1.0);
            path = QTransform().translate (box.center().x(), box.center().y()).rotate (45.0).map (square);
            break;
        }
    }
    return path;
}
} // namespace

void paintShapeIcon (QPainter& painter, const QRectF& rect, ShapeKind kind, const QColor& colour, bool filled, bool marked)
{
    const QPainterPath path = shapePath (rect, kind);
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    if (filled)
    {
        // The 2-unit stroke straddles the edge and the fill then covers its inner half, leaving a
        // black rim 1 unit wide outside. An unfilled icon ignores the mark.
        if (marked)
            painter.strokePath (path, QPen (Qt::black, 2.0));
        painter.fillPath (path, colour);
    }
    else
    {
        painter.strokePath (path, QPen (colour, 1.0));
    }
    painter.restore();
}

void paintCurveArea (QPainter& painter, const QRectF& rect, std::span<const QPointF> points, const QColor& colour)
{
    if (rect.width() < 14.0 || points.size() < 2)
        return;
    QPainterPath area;
    // Points are shares of the rectangle with y counted upwards: in a 100 × 40 rectangle at the
    // origin, (0.5, 0.25) lands at (50, 30).
    const auto place = [&] (const QPointF& p) { return QPointF (rect.left() + p.x() * rect.width(), rect.bottom() - p.y() * rect.height()); };
    // The path starts and ends on the bottom edge below the outer points, so the fill closes
    // downwards even if the curve does not span the full width.
    area.moveTo (place ({ points.front().x(), 0.0 }));
    for (const auto& point : points)
        area.lineTo (place (point));
    area.lineTo (place ({ points.back().x(), 0.0 }));
    area.closeSubpath();
    // The gradient spans the rectangle, not the curve, so a low curve gets only the fainter
    // shades.
    QLinearGradient shade (rect.topLeft(), rect.bottomLeft());
    shade.setColorAt (0.0, paint::withOpacity (colour, 0.1));
    shade.setColorAt (1.0, paint::withOpacity (colour, 0.0));
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    painter.fillPath (area, shade);
    painter.restore();
}

void paintCalloutBox (QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& outline, CalloutPointer pointer, double pointerX)
{
    // The inset leaves room for the outline, but the pointer's tip goes 5 units beyond the box and
    // therefore 4 outside rect.
    const QRectF box = rect.adjusted (1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect (box, 4.0, 4.0);
    if (pointer != CalloutPointer::none)
    {
        const double edge = pointer == CalloutPointer::top ? box.top() : box.bottom();
        const double tip = pointer == CalloutPointer::top ? edge - 5.0 : edge + 5.0;
        // The 8 units are the corner radius plus half the arrow's base, which keeps the base on
        // the straight part of the edge. The clamp needs its bounds in order, so a pointer
        // requires a rect at least 18 wide.
        const double x = std::clamp (pointerX, box.left() + 8.0, box.right() - 8.0);
        QPainterPath arrow;
        arrow.moveTo (x - 4.0, edge);
        arrow.lineTo (x, tip);
        arrow.lineTo (x + 4.0, edge);
        arrow.closeSubpath();
        // Uniting the two paths removes the edge between them; otherwise the outline would cross
        // the arrow's base.
        path = path.united (arrow);
    }
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    painter.fillPath (path, fill);
    painter.strokePath (path, QPen (outline, 1.0));
    painter.restore();
}

void paintInsetShadows (QPainter& painter, const QPainterPath& shape, std::span<const InsetShadow> shadows)
{
    const QRectF bounds = shape.boundingRect();
    if (bounds.isEmpty())
        return;
    for (const auto& shadow : shadows)
    {
        const double sigma = std::max (0.0, shadow.blurRadius) * 0.57735 + 0.5;
        // The offset counts here because the hole moves inside a layer that does not. A blur
        // radius of 4 gives sigma 2.81, and with an offset of (0, 2) the margin is 10.43 rounded
        // up to 11.
        const int margin = static_cast<int> (std::ceil (3.0 * sigma + std::max (std::abs (shadow.offset.x()), std::abs (shadow.offset.y()))));
        const QRectF area = bounds.adjusted (-margin, -margin, margin, margin);
        // The extra pixel covers what rounding a fractional size can cut off.
        QImage layer (area.size().toSize() + QSize (1, 1), QImage::Format_ARGB32_Premultiplied);
        // The colour fills the margin too, so that the blur has something to carry inwards across
        // the shape's edge.
        layer.fill (shadow.colour);
        {
            // The shadow's colour everywhere but inside the moved shape.
            QPainter layerPainter (&layer);
            layerPainter.setRenderHint (QPainter::Antialiasing);
            layerPainter.setCompositionMode (QPainter::CompositionMode_Clear);
            layerPainter.translate (-area.topLeft() + shadow.offset);
            layerPainter.fillPath (shape, Qt::black);
        }
        // The inner scope has ended the layer's painter by now, which must happen before the blur
        // changes the image's pixels.
        paint::gaussianBlur (layer, sigma);
        painter.save();
        painter.setRenderHint (QPainter::Antialiasing);
        // Clipping to the unmoved shape discards the coloured surroundings and leaves only what
        // falls inside its edge.
        painter.setClipPath (shape, Qt::IntersectClip);
        painter.drawImage (area.topLeft(), layer);
        painter.restore();
    }
}

void paintOuterShadows (QPainter& painter, const QPainterPath& shape, std::span<const InsetShadow> shadows)
{
    const QRectF bounds = shape.boundingRect();
    if (bounds.isEmpty())
        return;
    for (const auto& shadow : shadows)
    {
        const double sigma = std::max (0.0, shadow.blurRadius) * 0.57735 + 0.5;
        const int margin = static_cast<int> (std::ceil (3.0 * sigma));
        // The area itself moves with the offset, so the margin only has to hold the blur, unlike
        // for inset shadows.
        const QRectF area = bounds.translated (shadow.offset).adjusted (-margin, -margin, margin, margin);
        QImage layer (area.size().toSize() + QSize (1, 1), QImage::Format_ARGB32_Premultiplied);
        layer.fill (Qt::transparent);
        {
            QPainter layerPainter (&layer);
            layerPainter.setRenderHint (QPainter::Antialiasing);
            layerPainter.translate (-area.topLeft() + shadow.offset);
            layerPainter.fillPath (shape, shadow.colour);
        }
        paint::gaussianBlur (layer, sigma);
        // Nothing is clipped, so the shadow also fills the shape's own area; a shape meant to hide
        // that part has to be painted after this call.
        painter.drawImage (area.topLeft(), layer);
    }
}

QRectF fittedIconRect (const QRectF& rect, const QSizeF& design, IconFit fit, double factor)
{
    if (design.isEmpty() || rect.isEmpty())
        return {};
    double scale = 1.0;
    if (fit == IconFit::height)
        scale = rect.height() / design.height();
    else if (fit == IconFit::width)
        scale = rect.width() / design.width();
    scale *= factor;
    if (! std::isfinite (scale) || scale <= 0.0)
        return {};
    // Only one side is fitted, so the other may overflow: a 24 × 12 design fitted by height into
    // 48 × 48 becomes 96 × 48, still centred.
    const QSizeF size = design * scale;
    return { rect.center() - QPointF (size.width() / 2.0, size.height() / 2.0), size };
}

void paintVectorIcon (QPainter& painter, const QRectF& rect, const QPainterPath& path, IconFit fit, double factor, const QBrush& fill)
{
    const QRectF design = path.boundingRect();
    const QRectF target = fittedIconRect (rect, design.size(), fit, factor);
    if (target.isEmpty())
        return;
    const double scale = target.width() / design.width();
    // Points pass through these steps from last to first: the design's centre goes to the origin,
    // is scaled, then moves to the rectangle's centre.
    const QTransform placed = QTransform()
                                  .translate (rect.center().x(), rect.center().y())
                                  .scale (scale, scale)
                                  .translate (-design.center().x(), -design.center().y());
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    // Mapping the path instead of scaling the painter leaves a gradient or pattern brush in the
    // painter's own coordinates.
    painter.fillPath (placed.map (path), fill);
    painter.restore();
}

void paintListSymbol (QPainter& painter, const QRectF& rect, const QColor& colour)
{
    const QPointF centre = rect.center();
    constexpr double lengths[] = { 6.0, 6.0, 4.0 };
    // The bars sit at −3, 0 and +3 from the centre, each raised by half its height so that it is
    // centred on its line.
    for (int i = 0; i < 3; ++i)
        painter.fillRect (QRectF (centre.x() - lengths[i] / 2.0, centre.y() + (i - 1) * 3.0 - 0.5, lengths[i], 1.0), colour);
    // A corner mark at each of the four corners, each turned a quarter from the last.
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (QPen (colour, 1.0));
    // For a 16 × 16 rectangle the reach is 7, which keeps the 1-unit pen inside the bounds.
    const double reach = std::min (rect.width(), rect.height()) / 2.0 - 1.0;
    for (int quarter = 0; quarter < 4; ++quarter)
    {
        // Saving inside the loop makes each turn start from the unrotated state, so the angles do
        // not add up.
        painter.save();
        painter.translate (centre);
        painter.rotate (90.0 * quarter);
        painter.drawLine (QPointF (-reach, -reach), QPointF (-reach + 3.0, -reach));
        painter.drawLine (QPointF (-reach, -reach), QPointF (-reach, -reach + 3.0));
        painter.restore();
    }
    painter.restore();
}
} // namespace kit
