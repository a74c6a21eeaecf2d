/*
 * Shows how many files wait for analysis and empties that queue on a click. The count is cached:
 * `refresh` reads it and asks for a new layout and a repaint, while text, width and painting use
 * the cached number. Hovering swaps the ring for a stop icon and changes the text.
 */
#include "ui/library/ImportProgressChip.h"

#include "ui/bridge/MusicLibraryService.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"
#include "ui/kit/ProgressRing.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace library
{
ImportProgressChip::ImportProgressChip (bridge::MusicLibraryService& musicLibrary, std::function<void()> cancelled, QWidget* parent)
    : kit::HoverWidget (parent), library (musicLibrary), onCancelled (std::move (cancelled))
{
    ring = new kit::ProgressRing (textColour, iconSize, 1.5, this);
    setCursor (Qt::PointingHandCursor);
    setFont (kit::Fonts::flex (14, 400));
    setFixedHeight (chipHeight);
    refresh();
}

QString ImportProgressChip::remainingText (std::int64_t count)
{
    return count == 1 ? QStringLiteral ("1 file remaining") : QString::number (count) + QStringLiteral (" files remaining");
}

void ImportProgressChip::refresh()
{
    queued = library.numberOfSongsQueuedForAnalysis();
    updateGeometry();
    update();
}

QString ImportProgressChip::text() const
{
    return hovered() ? QStringLiteral ("Abort remaining") : remainingText (queued);
}

int ImportProgressChip::textWidth() const
{
    const QFontMetrics metrics (font());
    // Measures both texts, so hovering does not change the chip's width. The result is clamped: 90
    // becomes 120, and 200 becomes 180, with the text elided when painted.
    const int wanted = std::max (metrics.horizontalAdvance (remainingText (queued)), metrics.horizontalAdvance (QStringLiteral ("Abort remaining")));
    return std::clamp (wanted, minTextWidth, maxTextWidth);
}

QSize ImportProgressChip::sizeHint() const
{
    return { paddingX + iconSize + gap + textWidth() + paddingX, chipHeight };
}

QRect ImportProgressChip::iconRect() const
{
    return { paddingX, (height() - iconSize) / 2, iconSize, iconSize };
}

void ImportProgressChip::hoverChanged()
{
    // The ring is a child widget and paints above the chip, so it must hide for the stop icon in
    // the same rectangle to be seen.
    ring->setVisible (! hovered());
}

void ImportProgressChip::resizeEvent (QResizeEvent*)
{
    ring->setGeometry (iconRect());
}

void ImportProgressChip::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (Qt::NoPen);
    painter.setBrush (background);
    painter.drawRoundedRect (QRectF (rect()), 4.0, 4.0);
    if (hovered())
        kit::Icons::paint (painter, QRectF (iconRect()), QString::fromLatin1 (stopIcon), stopColour);
    // In a chip 156 wide the icon's last column is 23, so the text starts at 23 + 1 + 4 = 28 and
    // has 156 - 28 - 8 = 120 left.
    const QRect textArea (iconRect().right() + 1 + gap, paddingY, width() - iconRect().right() - 1 - gap - paddingX, height() - 2 * paddingY);
    painter.setPen (textColour);
    painter.setFont (font());
    painter.drawText (textArea, Qt::AlignLeft | Qt::AlignVCenter, painter.fontMetrics().elidedText (text(), Qt::ElideRight, textArea.width()));
}

void ImportProgressChip::mouseReleaseEvent (QMouseEvent* event)
{
    // Letting go outside the chip abandons the click.
    if (event->button() != Qt::LeftButton || ! rect().contains (event->position().toPoint()))
        return;
    library.cancelAndRemoveAllFilesQueuedForAnalysis();
    // The count is read again before the callback runs, so the callback finds it up to date.
    refresh();
    if (onCancelled)
        onCancelled();
}
} // namespace library
