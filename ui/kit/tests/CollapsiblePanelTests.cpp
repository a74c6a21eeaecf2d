#include "ui/kit/CollapsiblePanel.h"
#include "ui/testing/ManualFrameClock.h"

#include <gtest/gtest.h>

namespace
{
using kit::CollapsiblePanel;

TEST (CollapsiblePanel, EasesBetweenItsHeightsInAHundredMilliseconds)
{
    uitest::ManualFrameClock frames;
    double now = 1000.0;
    kit::Value<bool> collapsed (true);
    CollapsiblePanel panel (collapsed, nullptr, [&now] { return now; }, frames.clock());
    EXPECT_EQ (panel.height(), 48);

    collapsed.set (false);
    // Eased in and out: slow at first, halfway at half time, there at 100 ms and no further.
    const struct
    {
        double atMs;
        int height;
    } expected[] = { { 0.0, 48 }, { 10.0, 51 }, { 50.0, 124 }, { 90.0, 197 }, { 100.0, 200 }, { 130.0, 200 } };
    for (const auto& e : expected)
    {
        now = 1000.0 + e.atMs;
        frames.frame();
        EXPECT_EQ (panel.height(), e.height) << e.atMs << " ms";
    }
    EXPECT_FALSE (panel.isAnimating());
    EXPECT_EQ (frames.runningTickers(), 0);

    // Collapsing half way through turns back from the height reached.
    collapsed.set (true);
    now += 50.0;
    frames.frame();
    EXPECT_EQ (panel.height(), 124);
    collapsed.set (false);
    now += 50.0;
    frames.frame();
    EXPECT_EQ (panel.height(), 162);
    now += 50.0;
    frames.frame();
    EXPECT_EQ (panel.height(), 200);
}
} // namespace
