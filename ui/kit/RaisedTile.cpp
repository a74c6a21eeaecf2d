/*
 * Paints a tile in layers: blurred shadow, masked content, then shading and borders. The first two
 * are built in offscreen images placed relative to the rectangle's top left; the last goes
 * straight to the caller's painter. Everything is worked out anew from the rectangle and the
 * stored numbers at each call, so no image outlives a paint.
 */
#include "ui/kit/RaisedTile.h"

#include "ui/kit/paint/PaintRoutines.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kit
{
RaisedTile::RaisedTile (double cornerRadius, Numbers numbers, Flags flags) : radius (cornerRadius), settings (numbers), switches (flags) {}

RaisedTile RaisedTile::ghostTile()
{
    return RaisedTile (4.0, { 1.0, 0.1, 0.0, 8.0 }, { true, true });
}

void RaisedTile::paint (QPainter& painter, const QRectF& rect, const Content& content) const
{
    if (rect.isEmpty())
        return;
    if (switches.shadow && settings.elevation > 0.0)
        paintShadow (painter, rect);

    // The content is painted offscreen and masked: a clip path on the painter would cut its
    // rounded corners without anti-aliasing.
    const QSize size (static_cast<int> (std::ceil (rect.width())), static_cast<int> (std::ceil (rect.height())));
    QImage face (size, QImage::Format_ARGB32_Premultiplied);
    face.fill (Qt::transparent);
    // Without content the face stays transparent, and the shadow shows through under the shading.
    if (content)
    {
        QPainter facePainter (&face);
        content (facePainter, QRectF (QPointF (0, 0), rect.size()));
    }
    // The image is rounded up to whole pixels but the mask is given the exact size: a width of
    // 40.5 has 41 columns and a mask 40.5 wide.
    paint::applyRoundedMask (face, QRectF (QPointF (0, 0), rect.size()), radius);
    painter.drawImage (rect.topLeft(), face);

    paintRaisedLook (painter, rect);
}

void RaisedTile::paintShadow (QPainter& painter, const QRectF& rect) const
{
    const double sigma = settings.elevation / 2.0;
    const double offset = settings.elevation / 4.0;
    // Room on each side for three sigmas of blur plus the downward offset; less would cut the soft
    // edge off. An elevation of 8 gives sigma 4, offset 2 and a margin of 14.
    const int margin = static_cast<int> (std::ceil (3.0 * sigma + offset));
    QImage shadow (QSize (static_cast<int> (std::ceil (rect.width())) + 2 * margin, static_cast<int> (std::ceil (rect.height())) + 2 * margin),
                   QImage::Format_ARGB32_Premultiplied);
    shadow.fill (Qt::transparent);
    {
        // The inner block ends this painter before the blur works on the image.
        QPainter shadowPainter (&shadow);
        shadowPainter.setRenderHint (QPainter::Antialiasing);
        shadowPainter.setPen (Qt::NoPen);
        shadowPainter.setBrush (QColor (0, 0, 0, 80));
        shadowPainter.drawRoundedRect (QRectF (QPointF (margin, margin + offset), rect.size()), radius, radius);
    }
    paint::gaussianBlur (shadow, sigma);
    // Moving back by the margin puts the shape over the tile again, lower only by the offset.
    painter.drawImage (rect.topLeft() - QPointF (margin, margin), shadow);
}

void RaisedTile::paintRaisedLook (QPainter& painter, const QRectF& rect) const
{
    // Pen, brush and render hint change below; the caller gets its own back at the end.
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect (rect, radius, radius);

    if (switches.gradient)
    {
        QLinearGradient shading (rect.topLeft(), rect.bottomLeft());
        shading.setColorAt (0.0, QColor (0, 0, 0, 0));
        shading.setColorAt (1.0, QColor (0, 0, 0, 25));   // 9.8 % black
        painter.fillPath (outline, shading);
    }
    const double width = settings.borderWidth;
    if (width > 0.0)
    {
        // Taking away the outline moved down by the border width leaves a thin sliver along the
        // top edge and its corners, which becomes the highlight.
        QPainterPath lowered;
        lowered.addRoundedRect (rect.translated (0.0, width), radius, radius);
        painter.fillPath (outline.subtracted (lowered), QColor (255, 255, 255, 20));   // 8 % white highlight
        QColor border (Qt::white);
        border.setAlphaF (static_cast<float> (std::clamp (settings.borderOpacity, 0.0, 1.0)));
        painter.setPen (QPen (border, width));
        painter.setBrush (Qt::NoBrush);
        // A stroke is centred on its path, so half its width inwards keeps it inside the tile: 0.5
        // for a width of 1.
        const double inset = width / 2.0;
        painter.drawRoundedRect (rect.adjusted (inset, inset, -inset, -inset), radius, radius);
    }
    // Comes after the light border, so it lies over it where the two overlap.
    if (settings.shadowBorder > 0.0)
    {
        const double inset = settings.shadowBorder / 2.0;
        painter.setPen (QPen (QColor (0, 0, 0, 100), settings.shadowBorder));   // 39.2 % black
        painter.setBrush (Qt::NoBrush);
        painter.drawRoundedRect (rect.adjusted (inset, inset, -inset, -inset), radius, radius);
    }
    painter.restore();
}
} // namespace kit
