/*
 * Measures and draws text on a fixed line pitch, and offers a widget that shows one such text.
 * Measuring and painting split the text at the same breaks with the same font metrics and pitch,
 * so the widget's size hint fits what its paint event lays out. A new text asks for a layout pass
 * as well as a repaint, since its size may differ.
 */
#include "ui/kit/TextPainter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kit
{
TextPainter::TextPainter (QFont font, double lineHeightFactor, QColor colour)
    : textFont (std::move (font)), lineHeight (lineHeightFactor), textColour (colour)
{
}

double TextPainter::linePitch() const noexcept
{
    // A font set in points reports a pixel size of -1, so its point size is used instead. A 12 px
    // font with a factor of 1.5 gives a pitch of 18.
    const double pixels = textFont.pixelSize() > 0 ? textFont.pixelSize() : textFont.pointSizeF();
    return pixels * lineHeight;
}

QSizeF TextPainter::size (const QString& text) const
{
    const QFontMetricsF metrics (textFont);
    // An empty text splits into one empty line, so it still measures one pitch high.
    const auto lines = text.split (u'\n');
    double width = 0.0;
    for (const auto& line : lines)
        width = std::max (width, metrics.horizontalAdvance (line));
    return { width, linePitch() * static_cast<double> (lines.size()) };
}

void TextPainter::paint (QPainter& painter, const QRectF& area, const QString& text, Qt::Alignment alignment) const
{
    const QFontMetricsF metrics (textFont);
    const auto lines = text.split (u'\n');
    const double pitch = linePitch();
    const double block = pitch * static_cast<double> (lines.size());
    // Two lines of 15 in an area 40 high start 5 below its top; a block taller than the area
    // starts at the top and runs past the bottom.
    double top = area.top() + std::max (0.0, (area.height() - block) / 2.0);
    // Each line's glyphs sit centred in their pitch, whatever the font's own ascent and descent.
    const double baselineOffset = (pitch + metrics.ascent() - metrics.descent()) / 2.0;

    painter.save();
    painter.setFont (textFont);
    painter.setPen (textColour);
    for (const auto& line : lines)
    {
        const double width = metrics.horizontalAdvance (line);
        double x = area.left();
        if (alignment & Qt::AlignRight)
            x = area.right() - width;
        else if (alignment & Qt::AlignHCenter)
            x = area.left() + (area.width() - width) / 2.0;
        painter.drawText (QPointF (x, top + baselineOffset), line);
        top += pitch;
    }
    painter.restore();
}
PaintedText::PaintedText (QString text, TextPainter painter, Qt::Alignment textAlignment, QWidget* parent)
    : QWidget (parent), shown (std::move (text)), textPainter (std::move (painter)), alignment (textAlignment)
{
    setSizePolicy (QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void PaintedText::setText (QString text)
{
    if (text == shown)
        return;
    shown = std::move (text);
    updateGeometry();
    update();
}

QSize PaintedText::sizeHint() const
{
    const QSizeF size = textPainter.size (shown);
    // Rounded up, so that a fraction of a pixel does not cut off the last glyph.
    return { static_cast<int> (std::ceil (size.width())), static_cast<int> (std::ceil (size.height())) };
}

void PaintedText::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    textPainter.paint (painter, QRectF (rect()), shown, alignment);
}
} // namespace kit
