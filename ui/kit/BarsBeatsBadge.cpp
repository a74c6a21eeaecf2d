/*
 * Shows a length in beats as a small text box, drawn by the widget itself or, through the static
 * sizeFor and paint, by code with its own painter. Measuring and drawing share badgeFont, which
 * keeps the box fitted to its text.
 */
#include "ui/kit/BarsBeatsBadge.h"

#include "ui/kit/Fonts.h"
#include "ui/kit/TimeTexts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit
{
namespace
{
    QFont badgeFont()
    {
        return Fonts::mono (11.0);
    }
} // namespace

BarsBeatsBadge::BarsBeatsBadge (double beats, QWidget* parent) : QWidget (parent), shown (barsBeatsText (beats))
{
    setAttribute (Qt::WA_TranslucentBackground);
}

void BarsBeatsBadge::setBeats (double beats)
{
    // Compares texts, not beats, so a change too small to alter the text costs no layout or
    // repaint.
    const auto text = barsBeatsText (beats);
    if (text == shown)
        return;
    shown = text;
    updateGeometry();
    update();
}

QSize BarsBeatsBadge::sizeFor (const QString& text)
{
    const QFontMetricsF metrics (badgeFont());
    const double width = metrics.horizontalAdvance (text) + 2.0 * sidePadding;
    // Rounds up before applying the minimum: a text 30.2 px wide needs 38.2 and gets 39, while one
    // of 20 needs 28 and gets 32.
    return { std::max (minimumWidth, static_cast<int> (std::ceil (width))),
             std::max (minimumHeight, static_cast<int> (std::ceil (metrics.height()))) };
}

void BarsBeatsBadge::paint (QPainter& painter, const QRectF& rect, const QString& text)
{
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (Qt::NoPen);
    painter.setBrush (QColor (0x17, 0x1A, 0x1C));
    painter.drawRoundedRect (rect, 2.0, 2.0);
    painter.setFont (badgeFont());
    painter.setPen (QColor (0x66, 0x75, 0x79));
    painter.drawText (rect, Qt::AlignCenter, text);
    painter.restore();
}

QSize BarsBeatsBadge::sizeHint() const
{
    return sizeFor (shown);
}

void BarsBeatsBadge::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    const QSize size = sizeFor (shown);
    // When the widget is larger than its hint, the badge keeps its own size and sits in the
    // centre.
    const QRectF box (QPointF ((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), QSizeF (size));
    paint (painter, box, shown);
}
} // namespace kit
