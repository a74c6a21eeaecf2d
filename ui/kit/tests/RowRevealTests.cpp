/*
 * Checks the scroll offset that brings a list row into view with the least movement.
 */
#include "ui/kit/RowReveal.h"

#include <gtest/gtest.h>

namespace
{
TEST (RowReveal, ScrollsJustEnoughAndKeepsAVisibleRowWhereItIs)
{
    // A viewport 100 px high over a list that scrolls from 0 to 500, showing 200 to 300.
    const struct
    {
        const char* name;
        double top, bottom, expected;
    } cases[] = {
        { "fully visible", 220.0, 250.0, 200.0 },
        { "touching both edges", 200.0, 300.0, 200.0 },
        { "above", 150.0, 180.0, 150.0 },
        { "partly above", 190.0, 220.0, 190.0 },
        { "below", 340.0, 370.0, 270.0 },
        { "partly below", 290.0, 320.0, 220.0 },
        { "past the end", 590.0, 620.0, 500.0 },
    };
    // A row below lines up its bottom edge, 370 - 100 = 270; past the end, 620 - 100 = 520 is held
    // at the limit of 500.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (kit::scrollToRevealRow (c.top, c.bottom, 200.0, 100.0, 500.0), c.expected) << c.name;
}
} // namespace
