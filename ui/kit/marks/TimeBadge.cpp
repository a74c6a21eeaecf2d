/*
 * Turns a number of seconds into clock text and draws it centred in a rounded box. The size is
 * measured from the same text and font that painting uses, so the text fits a rectangle of that
 * size.
 */
#include "ui/kit/marks/TimeBadge.h"

#include "ui/kit/Fonts.h"
#include "ui/kit/TimeTexts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kit
{
namespace
{
    constexpr double horizontalPadding = 8.0;
    constexpr double bottomPadding = 1.0;

    QFont badgeFont()
    {
        return Fonts::roboto (14.0, 500);
    }
} // namespace

QString TimeBadge::text() const
{
    // Rounds before converting, with halves away from zero: 59.5 goes in as 60.
    return clockText (minutesSeconds (std::round (seconds)));
}

QSizeF TimeBadge::size() const
{
    return { QFontMetricsF (badgeFont()).horizontalAdvance (text()) + 2.0 * horizontalPadding, height };
}

void TimeBadge::paint (QPainter& painter, const QRectF& rect) const
{
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect (rect, 4.0, 4.0);
    painter.fillPath (box, QColor (0xE3, 0xE8, 0xEA));
    painter.setFont (badgeFont());
    painter.setPen (QColor (0x3C, 0x45, 0x49));
    // Leaving 1 px out at the bottom moves the centre, and so the text, up by half a pixel.
    painter.drawText (rect.adjusted (horizontalPadding, 0, -horizontalPadding, -bottomPadding), Qt::AlignCenter, text());
    painter.restore();
}

CanvasElement TimeBadge::element (std::string key, QPointF topLeft) const
{
    CanvasElement badge;
    badge.key = std::move (key);
    badge.rect = QRectF (topLeft, size());
    badge.paint = [look = *this] (QPainter& painter, const CanvasElement& self) { look.paint (painter, self.rect); };
    return badge;
}
} // namespace kit
