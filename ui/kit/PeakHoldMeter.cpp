/*
 * Turns a stream of levels into two bars and a percentage. While the widget is shown, a frame
 * ticker feeds the reader's value to setLevel, which updates the current and held levels and asks
 * for a repaint. Painting only reads those two numbers, so a caller without a reader gets the same
 * result by calling setLevel itself.
 */
#include "ui/kit/PeakHoldMeter.h"

#include "ui/kit/Fonts.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit
{
namespace
{
    const QColor trackColour (0x2A, 0x31, 0x35);
    constexpr int barHeight = 4;
    constexpr int textWidth = 30;
} // namespace

PeakHoldMeter::PeakHoldMeter (std::function<double()> reader, QWidget* parent, toolkit::FrameClock& frameClock)
    : QWidget (parent), readLevel (std::move (reader)), clock (frameClock)
{
    setFixedWidth (meterWidth);
    setCursor (Qt::PointingHandCursor);
}

PeakHoldMeter::~PeakHoldMeter() = default;

void PeakHoldMeter::setLevel (double level)
{
    // NaN and infinity count as silence; std::clamp would let a NaN through.
    current = std::isfinite (level) ? std::clamp (level, 0.0, 1.0) : 0.0;
    // The peak is held unclamped, so a level of 1.3 reads "130%" while its bar stops at full
    // width.
    held = std::max (held, std::isfinite (level) ? level : 0.0);
    update();
}

void PeakHoldMeter::resetPeak()
{
    held = 0.0;
    update();
}

QString PeakHoldMeter::peakText() const
{
    if (held <= peakShownAbove)
        return {};
    return QString::number (std::lround (held * 100.0)) + QLatin1Char ('%');
}

bool PeakHoldMeter::isTicking() const
{
    return ticker != nullptr && ticker->isRunning();
}

void PeakHoldMeter::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    const int barsWidth = width() - textWidth - 4;
    const int levelTop = height() / 2 - barHeight - 1;
    const int peakTop = height() / 2 + 1;
    painter.fillRect (QRect (0, levelTop, barsWidth, barHeight), trackColour);
    painter.fillRect (QRect (0, peakTop, barsWidth, barHeight), trackColour);
    // Both bars take their colour from the held peak, so the level bar stays red after a loud
    // moment until the peak is reset.
    const QColor colour = barColour (held);
    painter.fillRect (QRect (0, levelTop, static_cast<int> (std::round (barsWidth * current)), barHeight), colour);
    const QString text = peakText();
    if (text.isEmpty())
        return;
    painter.fillRect (QRect (0, peakTop, static_cast<int> (std::round (barsWidth * std::clamp (held, 0.0, 1.0))), barHeight), colour);
    painter.setFont (Fonts::roboto (10, 500));
    painter.setPen (textColour (held));
    painter.drawText (QRect (width() - textWidth, 0, textWidth, height()), Qt::AlignRight | Qt::AlignVCenter, text);
}

void PeakHoldMeter::mouseReleaseEvent (QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains (event->position().toPoint()))
        resetPeak();
}

void PeakHoldMeter::showEvent (QShowEvent*)
{
    if (! readLevel)
        return;
    // Made once and kept; later shows restart the same ticker that hideEvent stopped.
    if (ticker == nullptr)
        ticker = std::make_unique<toolkit::FrameTicker> ([this] { setLevel (readLevel()); }, clock);
    ticker->start();
}

void PeakHoldMeter::hideEvent (QHideEvent*)
{
    if (ticker != nullptr)
        ticker->stop();
}
} // namespace kit
