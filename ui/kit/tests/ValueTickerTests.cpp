/*
 * Steps a ticker by hand: each round sets the variable that the reading callback returns, advances
 * one frame, then compares the latest and largest values kept.
 */
#include "ui/kit/ValueTicker.h"
#include "ui/testing/ManualFrameClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
TEST (ValueTicker, KeepsTheLatestAndTheLargestAndANaNIsOnlyTheLatest)
{
    uitest::ManualFrameClock frames;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double reading = 0.0;
    kit::ValueTicker ticker ([&reading] { return reading; }, frames.clock());
    EXPECT_FALSE (ticker.latest().has_value());
    EXPECT_FALSE (ticker.maximum().has_value());

    // A repeated start must leave one running ticker.
    ticker.start();
    ticker.start();
    EXPECT_EQ (frames.runningTickers(), 1);

    // A NaN first leaves no maximum; a NaN later keeps the maximum; later readings still raise it.
    const struct
    {
        double reading;
        double latest;
        std::optional<double> maximum;
    } steps[] = { { nan, nan, std::nullopt }, { 0.4, 0.4, 0.4 }, { 0.9, 0.9, 0.9 }, { nan, nan, 0.9 }, { 0.5, 0.5, 0.9 },
                  { 1.2, 1.2, 1.2 } };
    for (const auto& step : steps)
    {
        reading = step.reading;
        frames.frame();
        ASSERT_TRUE (ticker.latest().has_value());
        // NaN is unequal to itself, so EXPECT_EQ would fail even on the right result.
        if (std::isnan (step.latest))
            EXPECT_TRUE (std::isnan (*ticker.latest()));
        else
            EXPECT_EQ (*ticker.latest(), step.latest);
        EXPECT_EQ (ticker.maximum(), step.maximum);
    }

    ticker.stop();
    // A frame that still read 5.0 after the stop would replace the 1.2 expected below.
    reading = 5.0;
    frames.frame();
    EXPECT_EQ (ticker.latest(), 1.2);
}
} // namespace
