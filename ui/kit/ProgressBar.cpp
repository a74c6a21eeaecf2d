/*
 * Draws a pill-shaped track with a pill-shaped fill over it. The fraction is stored as given and
 * made usable only for painting, so the getter returns what was set.
 */
#include "ui/kit/ProgressBar.h"

#include "ui/kit/ControlColours.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kit
{
ProgressBar::ProgressBar (double fraction, QWidget* parent) : QWidget (parent)
{
    setFixedHeight (barHeight);
    setSizePolicy (QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFraction (fraction);
}

void ProgressBar::setFraction (double fraction)
{
    // An equal value costs no repaint; NaN is unequal even to itself, so setting it repaints each
    // time.
    if (fraction == value)
        return;
    value = fraction;
    update();
}

double ProgressBar::filledPart (double fraction) noexcept
{
    // NaN is sorted out first, as std::clamp has no useful answer for it. A fraction of 0.5 gives
    // 0.05 + 0.475 = 0.525.
    const double usable = std::isnan (fraction) ? 0.0 : std::clamp (fraction, 0.0, 1.0);
    return 0.05 + 0.95 * usable;
}

void ProgressBar::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (Qt::NoPen);
    const QRectF track (0, 0, width(), height());
    const double radius = height() / 2.0;
    painter.setBrush (controlColours::progressTrack);
    painter.drawRoundedRect (track, radius, radius);
    QRectF filled = track;
    filled.setWidth (track.width() * filledPart (value));
    painter.setBrush (controlColours::progressFill);
    painter.drawRoundedRect (filled, radius, radius);
}
} // namespace kit
