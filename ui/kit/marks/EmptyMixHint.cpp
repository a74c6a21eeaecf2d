/*
 * Measures, lays out and paints a fixed hint of text followed by an icon on a translucent box.
 * `size` and `textRect` share one text measurement and the same spacing constants, and `paint`
 * places the icon from the text rectangle, so a spacing change must be made in both the size and
 * the drawing.
 */
#include "ui/kit/marks/EmptyMixHint.h"

#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"

#include <QFontMetricsF>
#include <QPainter>

namespace kit
{
namespace
{
    constexpr double margin = 4.0;
    constexpr double padding = 8.0;
    constexpr double iconGap = 8.0;
    constexpr double iconSide = 16.0;
    constexpr double afterIcon = 4.0;

    QFont hintFont()
    {
        // Used for measuring and for drawing alike; a different font in either place would make
        // the text miss its rectangle.
        return Fonts::flex (14.0, 250, 90);
    }

    QSizeF textSize()
    {
        const QFontMetricsF metrics (hintFont());
        // The row is at least as tall as the icon, so a smaller font cannot make the icon stick
        // out.
        return { metrics.horizontalAdvance (EmptyMixHint::text()), std::max (metrics.height(), iconSide) };
    }
} // namespace

QString EmptyMixHint::text()
{
    return QStringLiteral ("Drop song from Music");
}

QColor EmptyMixHint::colour()
{
    return { 0x45, 0x50, 0x54 };
}

QSizeF EmptyMixHint::size()
{
    const QSizeF inner = textSize();
    // Text 130 px wide gives 2 × 12 + 130 + 8 + 16 + 4 = 182.
    return { 2.0 * (margin + padding) + inner.width() + iconGap + iconSide + afterIcon, 2.0 * (margin + padding) + inner.height() };
}

QRectF EmptyMixHint::textRect (const QRectF& rect)
{
    const QSizeF inner = textSize();
    return { rect.left() + margin + padding, rect.top() + margin + padding, inner.width(), inner.height() };
}

void EmptyMixHint::paint (QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.fillRect (rect.adjusted (margin, margin, -margin, -margin), QColor (0x13, 0x15, 0x17, 128));
    const QRectF words = textRect (rect);
    painter.setFont (hintFont());
    painter.setPen (colour());
    painter.drawText (words, Qt::AlignLeft | Qt::AlignVCenter, text());
    // In that 182 px example, placed at 0, the text spans 12 to 142 and the icon 150 to 166,
    // leaving 4 px, the padding and the margin.
    const QRectF iconArea (words.right() + iconGap, words.center().y() - iconSide / 2.0, iconSide, iconSide);
    Icons::paint (painter, iconArea, QString::fromLatin1 (icon), colour());
    painter.restore();
}

CanvasElement EmptyMixHint::element (std::string key, QPointF topLeft)
{
    CanvasElement hint;
    hint.key = std::move (key);
    hint.rect = QRectF (topLeft, size());
    hint.paint = [] (QPainter& painter, const CanvasElement& self) { paint (painter, self.rect); };
    return hint;
}
} // namespace kit
