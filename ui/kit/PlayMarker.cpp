/*
 * Draws a play position as a line with an icon at its foot. The static paint does the drawing, so
 * other painters can use it without a widget; paintEvent passes it the widget's own rectangle.
 */
#include "ui/kit/PlayMarker.h"

#include "ui/kit/Icons.h"

#include <QPainter>

namespace kit
{
PlayMarker::PlayMarker (QWidget* parent) : QWidget (parent)
{
    setAttribute (Qt::WA_TransparentForMouseEvents);
}

void PlayMarker::paint (QPainter& painter, const QRectF& rect)
{
    const QColor colour (0xE3, 0xE8, 0xEA);
    const double x = rect.center().x();
    painter.fillRect (QRectF (x - 0.5, rect.top(), 1.0, rect.height()), colour);
    const double box = iconSide + 2.0 * iconPadding;
    // The padded box is 12 + 2 * 4 = 20 px high, so the icon starts 16 px above the bottom and
    // ends 4 px above it.
    const QRectF iconRect (x - iconSide / 2.0, rect.bottom() - box + iconPadding, iconSide, iconSide);
    Icons::paint (painter, iconRect, QString::fromUtf8 (icon), colour);
}

QSize PlayMarker::sizeHint() const
{
    const int box = static_cast<int> (iconSide + 2.0 * iconPadding);
    return { box, box };
}

void PlayMarker::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    paint (painter, QRectF (rect()));
}
} // namespace kit
