/*
 * Splits the window height into an upper half, a message block and a lower half, and derives the
 * areas of logo, text and ring from that split. Resizing moves the ring widget, while painting
 * fills the background and draws logo and text. The first paint also fires a one-time callback.
 */
#include "ui/app/LoadingScreen.h"

#include "ui/kit/AppPalette.h"
#include "ui/kit/Icons.h"
#include "ui/kit/ProgressRing.h"

#include <QFontMetrics>
#include <QPainter>

namespace app
{
namespace
{
    constexpr int logoSize = 80;
    constexpr int messagePadding = 24;
    constexpr int ringSize = 16;
} // namespace

LoadingScreen::LoadingScreen (QString message, QWidget* parent)
    : QWidget (parent),
      text (std::move (message)),
      ring (new kit::ProgressRing (kit::AppPalette::current().logo, ringSize, 2.0, this))
{
    setAttribute (Qt::WA_OpaquePaintEvent);
}

int LoadingScreen::messageBlockHeight() const
{
    return QFontMetrics (kit::AppPalette::current().loadingText.font).height() + 2 * messagePadding;
}

QRect LoadingScreen::logoArea() const
{
    // With a height of 600 and a font 20 high the block is 68, so this is 266 and the logo spans
    // 186 to 266.
    const int upperHalfBottom = (height() - messageBlockHeight()) / 2;
    return { (width() - logoSize) / 2, upperHalfBottom - logoSize, logoSize, logoSize };
}

QRect LoadingScreen::messageArea() const
{
    const int top = (height() - messageBlockHeight()) / 2 + messagePadding;
    return { 0, top, width(), messageBlockHeight() - 2 * messagePadding };
}

QRect LoadingScreen::ringArea() const
{
    const int lowerHalfTop = (height() - messageBlockHeight()) / 2 + messageBlockHeight();
    return { (width() - ringSize) / 2, lowerHalfTop, ringSize, ringSize };
}

void LoadingScreen::resizeEvent (QResizeEvent*)
{
    ring->setGeometry (ringArea());
}

void LoadingScreen::paintEvent (QPaintEvent*)
{
    const auto& palette = kit::AppPalette::current();
    {
        QPainter painter (this);
        painter.fillRect (rect(), palette.background);
        kit::Icons::paint (painter, logoArea(), "assets/icons/logo.svg", palette.logo);
        painter.setFont (palette.loadingText.font);
        painter.setPen (palette.loadingText.colour);
        painter.drawText (messageArea(), Qt::AlignHCenter | Qt::AlignVCenter, text);
    }
    // The flag is set even when no callback is there, so one registered after the first paint is
    // not called. The painter has already ended here.
    if (! std::exchange (paintedOnce, true) && firstPaint)
        firstPaint();
}
} // namespace app
