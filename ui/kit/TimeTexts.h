#pragma once

#include <QString>

#include <cstdint>

namespace kit
{
/** A count of whole seconds split into minutes and the seconds left over. */
struct MinutesSeconds
{
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;
};

/** Minutes m = floor (s ÷ 60) and seconds s − 60 × m of the whole seconds in `seconds` (any
    fraction is dropped). A negative time, or one that is not a number, is 0 (a playhead read
    before the player has one); times beyond a clock's meaning are held at 10^12 s. Any thread. */
MinutesSeconds minutesSeconds (double seconds) noexcept;

/** Minutes and seconds as "mm:ss", each at least two digits ("03:07", "125:00"). Any thread. */
QString clockText (MinutesSeconds time);

/** A duration as the song lists read it: "2m  5s" for 125 s, "2m " for 120 s, "  0s" for 0 s.
    The minutes piece is minutes and "m" from one minute on; the seconds piece is " ", seconds
    and "s" when there are no minutes or some seconds; they are joined by a blank. Any thread. */
QString durationText (MinutesSeconds time);

/** A length in beats as bars and beats: n = round (beats), bars = floor (n ÷ 4), beats = n mod 4
    (never negative); the bars alone when no beats are left ("8" for 32), else bars, "•" and
    beats ("8•2" for 34). Any thread. */
QString barsBeatsText (double beats);
} // namespace kit
