/*
 * Paints the tile that stands for the dragged rows. The constructor settles the text once and
 * sizes the widget from it; sizeHint and paintEvent use the same font and offsets, and must change
 * together or the text no longer fits its tile.
 */
#include "ui/editor/SongRowsDragFeedback.h"

#include "ui/kit/Fonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>

namespace editor
{
namespace
{
    const QColor tileColour { 0x36, 0x3E, 0x43 };
    const QColor artworkColour { 0x23, 0x28, 0x2B };
    const QColor textColour { 0xF4, 0xF7, 0xF7 };
    constexpr int artworkSize = 24;
    constexpr int maximumTitleWidth = 240;

    QFont feedbackFont()
    {
        return kit::Fonts::flex (14, 250, 90);
    }
} // namespace

SongRowsDragFeedback::SongRowsDragFeedback (QString title, int songCount, QWidget* parent)
    : QWidget (parent), count (songCount)
{
    // showsCount() reads count, which the initialiser list has already set.
    shown = showsCount() ? QString::number (count) + QStringLiteral (" songs") : std::move (title);
    resize (sizeHint());
}

QSize SongRowsDragFeedback::sizeHint() const
{
    // Long titles are capped: one of 300 px counts as 240, which makes the tile 4 + 24 + 8 + 240 +
    // 12 = 288 px wide.
    const int text = std::min (maximumTitleWidth, QFontMetrics (feedbackFont()).horizontalAdvance (shown));
    return { (showsCount() ? 12 : 4 + artworkSize + 8) + text + 12, feedbackHeight };
}

void SongRowsDragFeedback::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect (QRectF (rect()), 4.0, 4.0);
    painter.fillPath (tile, tileColour);

    int textLeft = 12;
    if (! showsCount())
    {
        painter.fillRect (QRect (4, (feedbackHeight - artworkSize) / 2, artworkSize, artworkSize), artworkColour);
        textLeft = 4 + artworkSize + 8;
    }
    painter.setFont (feedbackFont());
    painter.setPen (textColour);
    const QRect text (textLeft, 0, width() - textLeft - 12, feedbackHeight);
    // Elision shortens a title that was capped in sizeHint; shorter ones have their full width
    // here.
    painter.drawText (text, Qt::AlignLeft | Qt::AlignVCenter, painter.fontMetrics().elidedText (shown, Qt::ElideRight, text.width()));
}
} // namespace editor
