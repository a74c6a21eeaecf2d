/*
 * Turns seconds and beat counts into display strings. Rounding and bounding of a time happen in
 * minutesSeconds; the clock and duration formatters print the pair they are given without checking
 * it.
 */
#include "ui/kit/TimeTexts.h"

#include <algorithm>
#include <cmath>

namespace kit
{
MinutesSeconds minutesSeconds (double seconds) noexcept
{
    // The bound keeps the cast defined; no clock reading is meant beyond it.
    const double whole = std::isfinite (seconds) && seconds > 0.0 ? std::min (std::floor (seconds), 1.0e12) : 0.0;
    const auto total = static_cast<std::int64_t> (whole);
    const std::int64_t minutes = total / 60;
    // For 125.9 the whole part is 125, which gives 2 minutes and 125 - 120 = 5 seconds.
    return { minutes, total - 60 * minutes };
}

QString clockText (MinutesSeconds time)
{
    return QStringLiteral ("%1:%2")
        .arg (static_cast<qlonglong> (time.minutes), 2, 10, QChar ('0'))
        .arg (static_cast<qlonglong> (time.seconds), 2, 10, QChar ('0'));
}

QString durationText (MinutesSeconds time)
{
    const QString minutesPiece = time.minutes >= 1 ? QStringLiteral ("%1m").arg (static_cast<qlonglong> (time.minutes)) : QString();
    const QString secondsPiece = minutesPiece.isEmpty() || time.seconds >= 1
                                     ? QStringLiteral (" %1s").arg (static_cast<qlonglong> (time.seconds))
                                     : QString();
    // The blank is added even when a piece is empty, hence the trailing one in "2m " and the
    // second leading one in "  0s".
    return minutesPiece + QLatin1Char (' ') + secondsPiece;
}

QString barsBeatsText (double beats)
{
    // Held well inside 64 bits; a length that is not a number reads as none.
    const double bounded = std::isfinite (beats) ? std::clamp (beats, -1e15, 1e15) : 0.0;
    const auto n = static_cast<std::int64_t> (std::llround (bounded));
    // Integer division cuts towards zero, so negative counts are rounded down by hand: -5 gives
    // -((5 + 3) / 4) = -2 bars, and the rest is -5 + 8 = 3 beats.
    const auto bars = n >= 0 ? n / 4 : -((-n + 3) / 4);
    const auto rest = n - 4 * bars;
    if (rest == 0)
        return QString::number (bars);
    return QString::number (bars) + QChar (0x2022) + QString::number (rest);
}
} // namespace kit
