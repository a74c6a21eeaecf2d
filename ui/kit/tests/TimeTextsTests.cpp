/*
 * Checks the texts for a length in seconds, as clock or duration, and in beats, including values
 * that are negative, huge or not finite.
 */
#include "ui/kit/TimeTexts.h"

#include <gtest/gtest.h>

#include <limits>

TEST (TimeTexts, ClockAndDurationTextsOfWholeSeconds)
{
    struct Case
    {
        double seconds;
        const char* clock;
        const char* duration;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Fractions are dropped and minutes never roll into hours. A duration pads its seconds to two
    // places with a space and leaves them out when they are 0 after whole minutes.
    for (const Case& c : { Case { 59.9, "00:59", "  59s" }, Case { 3600, "60:00", "60m " }, Case { 125, "02:05", "2m  5s" },
                           Case { 120, "02:00", "2m " }, Case { 0, "00:00", "  0s" }, Case { 0.1, "00:00", "  0s" },
                           Case { 187, "03:07", "3m  7s" }, Case { 7500, "125:00", "125m " }, Case { -4, "00:00", "  0s" },
                           Case { nan, "00:00", "  0s" }, Case { std::numeric_limits<double>::infinity(), "00:00", "  0s" } })
    {
        const auto time = kit::minutesSeconds (c.seconds);
        EXPECT_EQ (kit::clockText (time), QString::fromLatin1 (c.clock)) << c.seconds;
        EXPECT_EQ (kit::durationText (time), QString::fromLatin1 (c.duration)) << c.seconds;
    }
    EXPECT_EQ (kit::minutesSeconds (1.0e300).minutes, 16666666666) << "held at a bound, never an undefined cast";
}

TEST (TimeTexts, BarsAndBeatsOfALength)
{
    // Four beats make a bar, after rounding to the nearest beat: 33.6 becomes 34, 8 bars and 2
    // beats. Negative lengths floor, so -1 is bar -1 plus 3.
    const std::pair<double, const char*> cases[] = {
        { 34, "8\u20222" }, { 32, "8" }, { 16, "4" }, { 0, "0" }, { 3, "0\u20223" }, { 33.6, "8\u20222" }, { 33.4, "8\u20221" },
        { -1, "-1\u20223" }, { std::numeric_limits<double>::quiet_NaN(), "0" }, { 1e300, "250000000000000" },
    };
    for (const auto& [beats, text] : cases)
        EXPECT_EQ (kit::barsBeatsText (beats), QString::fromUtf8 (text)) << beats;
}
