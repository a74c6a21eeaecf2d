/*
 * Paints level meters and progress indicators by first turning the input into a fraction from 0 to
 * 1 and then scaling that to the area. levelMeterFraction sets the −60 to +12 dB scale that
 * paintLevelMeter's colours and mark rely on, while paintLevelBars has its own scale ending at 0
 * dB. Both progress painters go through clampedFraction.
 */
#include "ui/kit/paint/MeterPainters.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit
{
namespace
{
double clampedFraction (double value)
{
    // Infinity counts as 0 too, not as full.
    return std::isfinite (value) ? std::clamp (value, 0.0, 1.0) : 0.0;
}
} // namespace

double levelMeterFraction (double levelDb) noexcept
{
    if (std::isnan (levelDb))
        return 0.0;
    // 0 dB gives 60 ÷ 72 = 5/6 and −12 dB gives 48 ÷ 72 = 2/3, the positions of the colour stops
    // in paintLevelMeter. Changing this range means moving those stops and the mark.
    return std::clamp ((std::clamp (levelDb, -60.0, 12.0) + 60.0) / 72.0, 0.0, 1.0);
}

void paintLevelMeter (QPainter& painter, const QRectF& area, double levelDb, const QColor& background, const QColor& mark)
{
    painter.fillRect (area, background);
    const double fraction = levelMeterFraction (levelDb);
    if (fraction > 0.0)
    {
        // The gradient spans the whole area, not the filled part, so a rising level uncovers
        // further colours without shifting them.
        QLinearGradient gradient (area.topLeft(), area.topRight());
        gradient.setColorAt (0.0, QColor (0x36, 0x4B, 0x54));
        gradient.setColorAt (2.0 / 3.0, QColor (0x69, 0xA3, 0xB4));
        // Two stops a hair apart make a hard edge at 0 dB; at the same position the second would
        // replace the first.
        gradient.setColorAt (5.0 / 6.0 - 1e-6, QColor (0xF3, 0x6E, 0x44));
        gradient.setColorAt (5.0 / 6.0, QColor (0xE7, 0x35, 0x50));
        gradient.setColorAt (1.0, QColor (0xE7, 0x35, 0x50));
        painter.fillRect (QRectF (area.left(), area.top(), fraction * area.width(), area.height()), gradient);
    }
    painter.fillRect (QRectF (area.left() + area.width() * 5.0 / 6.0, area.top(), 2.0, area.height()), mark);
}

void paintLevelBars (QPainter& painter, const QRectF& area, std::span<const double> levelsDb, const QColor& track, const QColor& fill)
{
    if (levelsDb.empty() || area.isEmpty())
        return;
    const bool stereo = levelsDb.size() > 1;
    const double centre = area.center().x();
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (Qt::NoPen);
    // Entries after the second are ignored.
    for (std::size_t i = 0; i < (stereo ? 2u : 1u); ++i)
    {
        // With the centre at 10, a pair covers 7.5 to 9.5 and 10.5 to 12.5, a single bar 9 to 11.
        const double left = stereo ? (i == 0 ? centre - 2.5 : centre + 0.5) : centre - 1.0;
        const QRectF bar (left, area.top(), 2.0, area.height());
        painter.setBrush (track);
        painter.drawRoundedRect (bar, 2.0, 2.0);
        const double level = levelsDb[i];
        // −30 dB fills half the bar; levels above 0 dB fill it and go no further.
        const double fraction = std::isnan (level) ? 0.0 : (std::clamp (level, -60.0, 0.0) + 60.0) / 60.0;
        if (fraction > 0.0)
        {
            painter.setBrush (fill);
            painter.drawRoundedRect (QRectF (left, bar.bottom() - fraction * bar.height(), 2.0, fraction * bar.height()), 2.0, 2.0);
        }
    }
    painter.restore();
}

void paintProgressLine (QPainter& painter, const QRectF& area, double progress, const QColor& colour)
{
    // At full progress the line starts at the right edge, so it lies just outside the area.
    painter.fillRect (QRectF (area.left() + area.width() * clampedFraction (progress), area.top(), 1.0, area.height()), colour);
}

void paintProgressBar (QPainter& painter, const QRectF& area, double fraction, const QColor& background, const QColor& foreground)
{
    painter.fillRect (area, background);
    painter.fillRect (QRectF (area.left(), area.top(), area.width() * clampedFraction (fraction), area.height()), foreground);
}
} // namespace kit
