/*
 * Shows how many songs could not be analysed, with one click action for the chip and another for
 * its close button. setCount() stores the number, and the text, the size hint and the painting all
 * derive from it. The close button only writes the preference; hiding the chip is left to whoever
 * watches that preference.
 */
#include "ui/library/UnanalysedWarningChip.h"

#include "ui/bridge/UiPreferences.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace library
{
namespace
{
    constexpr int closeSize = 16;
}

UnanalysedWarningChip::UnanalysedWarningChip (bridge::UiPreferences& preferences, std::function<void()> click, QWidget* parent)
    : kit::HoverWidget (parent), onClick (std::move (click))
{
    // Set on the widget because sizeHint() measures with font() and paintEvent() draws with it;
    // both must agree for the text to fit.
    setFont (kit::Fonts::flex (14, 400));
    setFixedHeight (chipHeight);
    setCursor (Qt::PointingHandCursor);
    kit::AppButton::Options close;
    close.icon = QStringLiteral ("assets/icons/close.svg");
    close.style = kit::AppButton::Style::flat;
    close.size = QSize (closeSize, closeSize);
    close.iconSize = 12;
    close.onClick = [&preferences] (QPoint) { preferences.unanalysedWarningDismissed().write (true); };
    dismiss = new kit::AppButton (close, this);
    dismiss->setToolTip (QStringLiteral ("Dismiss warning"));
}

void UnanalysedWarningChip::setCount (std::int64_t count)
{
    failed = count;
    // The text's width changes with the number of digits, so the layout has to ask for the size
    // hint again.
    updateGeometry();
    update();
}

QString UnanalysedWarningChip::text() const
{
    return QString::number (failed) + QStringLiteral (" files not analysed");
}

QRect UnanalysedWarningChip::iconRect() const
{
    return { paddingX, (height() - iconSize) / 2, iconSize, iconSize };
}

// Everything but the text adds up to 56 pixels: a text advance of 120.3 becomes 122 and the chip
// 178 wide.
QSize UnanalysedWarningChip::sizeHint() const
{
    // The advance rounds down a fractional width: a pixel more keeps the text from eliding.
    const QFontMetricsF metrics (font());
    const int textWidth = static_cast<int> (std::ceil (metrics.horizontalAdvance (text()))) + 1;
    return { paddingX + iconSize + gap + textWidth + gap + closeSize + paddingX, chipHeight };
}

void UnanalysedWarningChip::resizeEvent (QResizeEvent*)
{
    dismiss->move (width() - paddingX - closeSize, (height() - closeSize) / 2);
}

void UnanalysedWarningChip::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (Qt::NoPen);
    painter.setBrush (background);
    painter.drawRoundedRect (QRectF (rect()), 4.0, 4.0);
    kit::Icons::paint (painter, QRectF (iconRect()), QString::fromLatin1 (warningIcon), iconColour);
    // QRect::right() is the last pixel inside the icon, hence the + 1: 23 + 1 + 4 = 28. In a chip
    // 178 wide the button starts at 154, which leaves 154 - 4 - 28 = 122 for the text, just what
    // sizeHint() reserved. A narrower chip cuts the text with an ellipsis.
    const int left = iconRect().right() + 1 + gap;
    const QRect textArea (left, 0, dismiss->x() - gap - left, height());
    painter.setPen (hovered() ? hoveredText : textColour);
    painter.setFont (font());
    painter.drawText (textArea, Qt::AlignLeft | Qt::AlignVCenter, painter.fontMetrics().elidedText (text(), Qt::ElideRight, textArea.width()));
}

void UnanalysedWarningChip::mouseReleaseEvent (QMouseEvent* event)
{
    // Qt sends the release to the widget that was pressed even when the pointer has left it; the
    // rect check lets the user drag away to cancel.
    if (event->button() == Qt::LeftButton && rect().contains (event->position().toPoint()) && onClick)
        onClick();
}
} // namespace library
