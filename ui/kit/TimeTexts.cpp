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
    return minutesPiece + QLatin1Char (' ') + secondsPiece;
}
} // namespace kit
