/*
 * Makes a small frameless window that shows what is being dragged. The constructor settles the
 * label and the size once; follow() then only moves the window. paintBox() does the drawing for
 * both the widget and render(), and relies on the constructor having sized the window with the
 * same padding and mark.
 */
#include "ui/library/SongDragImage.h"

#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace library
{
namespace
{
    constexpr double padding = 8.0;
    constexpr double mark = 32.0;
    constexpr double labelWidth = 220.0;
    const QColor labelColour { 0xCA, 0xD4, 0xD7 };

    QFont labelFont()
    {
        return kit::Fonts::roboto (14, 500);
    }
} // namespace

SongDragImage::SongDragImage (std::size_t songCount, QString displayTitle, QImage artwork)
    : QWidget (nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput), count (songCount),
      text (songCount == 1 ? std::move (displayTitle) : QStringLiteral ("%1 items").arg (songCount)), cover (std::move (artwork))
{
    // Lets the box's faint fill blend with what lies under the window.
    setAttribute (Qt::WA_TranslucentBackground);
    setAttribute (Qt::WA_TransparentForMouseEvents);
    // Showing the image must not take activation from the window the drag started in.
    setAttribute (Qt::WA_ShowWithoutActivating);
    // Rounded up so that a fraction of a pixel does not elide a label that fits. A text 100 wide
    // gives a window of 24 + 32 + 100 = 156 by 48; a longer one stops at 220, so at 276 by 48.
    const double textWidth = std::min (labelWidth, std::ceil (QFontMetricsF (labelFont()).horizontalAdvance (text)));
    resize (static_cast<int> (padding * 3 + mark + textWidth), static_cast<int> (padding * 2 + mark));
}

void SongDragImage::follow (QPoint globalPointer)
{
    move (globalPointer + QPoint (12, 12));
}

QImage SongDragImage::render() const
{
    QImage image (size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the box does not cover its corners.
    image.fill (Qt::transparent);
    QPainter painter (&image);
    paintBox (painter);
    return image;
}

void SongDragImage::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    paintBox (painter);
}

void SongDragImage::paintBox (QPainter& painter) const
{
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (Qt::NoPen);
    painter.setBrush (QColor (0xF4, 0xF7, 0xF7, 20));   // 8 %
    painter.drawRoundedRect (QRectF (rect()), 4.0, 4.0);

    const QRectF markBox (padding, padding, mark, mark);
    if (count == 1)
    {
        QPainterPath rounded;
        rounded.addRoundedRect (markBox, 2.0, 2.0);
        painter.save();
        // Clips the square cover to rounded corners. drawImage() stretches the cover to the box,
        // whatever its proportions.
        painter.setClipPath (rounded);
        if (cover.isNull())
            painter.fillRect (markBox, QColor (0x35, 0x3C, 0x40));
        else
            painter.drawImage (markBox, cover);
        painter.restore();
    }
    else
    {
        painter.setBrush (QColor (0x85, 0x94, 0x9C));
        painter.drawRoundedRect (markBox, 4.0, 4.0);
        const double half = mark / 2.0;
        kit::Icons::paint (painter, QRectF (markBox.center() - QPointF (half / 2, half / 2), QSizeF (half, half)), notesIcon,
                           QColor (0x13, 0x15, 0x17));
    }
    painter.setFont (labelFont());
    painter.setPen (labelColour);
    // Starts after two paddings and the mark, at 48, and leaves one padding at the right: a window
    // 156 wide gives back the 100 measured in the constructor.
    const QRectF labelBox (padding * 2 + mark, 0, width() - padding * 3 - mark, height());
    painter.drawText (labelBox, Qt::AlignVCenter | Qt::AlignLeft, QFontMetricsF (labelFont()).elidedText (text, Qt::ElideRight, labelBox.width()));
}
} // namespace library
