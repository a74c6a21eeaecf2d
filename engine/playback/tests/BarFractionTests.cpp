/*
 * Checks how a normalised rate control from 0 to 1 becomes either a fraction of a bar or a free
 * frequency. For fractions the control is reversed and scaled to an index from 0 to 23, which
 * selects from one of two lists of the same length, with or without triplets. Both lists share the
 * same layout, so switching triplets on changes an entry without moving the index.
 */
#include "engine/playback/BarFraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using kelvo::units::BarFraction;
namespace rate = kelvo::units::rate;

namespace
{
constexpr BarFraction plain (uint16_t n, uint16_t d) { return { n, d, BarFraction::plain }; }
constexpr BarFraction triplet (uint16_t n, uint16_t d) { return { n, d, BarFraction::triplet }; }

/** The x whose lookup index (1 − x) · 23 is `index` + 0.5, safely away from truncation edges. */
float normalisedFor (int index) { return 1.0f - (static_cast<float> (index) + 0.5f) / 23.0f; }
} // namespace

TEST (MusicalUnits, BothRateListsHoldThreeEntriesPerBaseFraction)
{
    ASSERT_EQ (rate::barFractionList().size(), 24u);
    ASSERT_EQ (rate::barFractionListWithTriplets().size(), 24u);
    // The highest index, 24 - 1, is a float because it scales the control value.
    EXPECT_EQ (rate::maxBarFractionIndex(), 23.0f);

    const BarFraction bases[] = { plain (1, 64), plain (1, 32), plain (1, 16), plain (1, 8),
                                  plain (1, 4),  plain (1, 2),  plain (1, 1),  plain (2, 1) };
    const BarFraction triplets[] = { triplet (1, 32), triplet (1, 16), triplet (1, 8), triplet (1, 4),
                                     triplet (1, 2),  triplet (1, 1),  triplet (2, 1), triplet (4, 1) };

    for (size_t b = 0; b < 8; ++b)
    {
        SCOPED_TRACE (b);
        // The plain list repeats each base three times, to keep its indices in step with the
        // triplet list.
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ (rate::barFractionList()[b * 3 + k], bases[b]);

        // Each group of three holds base, triplet, base, so a triplet sits at indices 1, 4, 7 and
        // so on.
        EXPECT_EQ (rate::barFractionListWithTriplets()[b * 3], bases[b]);
        EXPECT_EQ (rate::barFractionListWithTriplets()[b * 3 + 1], triplets[b]);
        EXPECT_EQ (rate::barFractionListWithTriplets()[b * 3 + 2], bases[b]);
    }

    // A triplet lasts two thirds of its plain length, 1/2 · 2/3 = 1/3, and a dotted fraction one
    // and a half times, 3/8 · 1.5 = 0.5625.
    EXPECT_NEAR (triplet (1, 2).lengthInBars(), 1.0 / 3.0, 1e-12);
    EXPECT_EQ ((BarFraction { 3, 8, BarFraction::dotted }.lengthInBars()), 0.5625);
}

TEST (MusicalUnits, RateLookupMapsHighValuesToShortFractionsAndStaysInRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Index 13 is 4 · 3 + 1, the middle of the fifth group: 1/2 triplet in one list, plain 1/4 in
    // the other. Index 16 is the middle of the sixth. Values outside 0 to 1 act like the nearest
    // end, and NaN gives the same entry as 0.5, so no input leaves the list.
    const struct
    {
        float x;
        bool triplets;
        BarFraction expected;
    } cases[] = {
        { 1.0f, false, plain (1, 64) },   { 1.0f, true, plain (1, 64) },
        { 0.0f, false, plain (2, 1) },    { 0.0f, true, plain (2, 1) },
        { 0.5f, false, plain (1, 8) },    { 0.5f, true, plain (1, 8) }, // 11.5 truncates to 11
        { normalisedFor (13), true, triplet (1, 2) },
        { normalisedFor (13), false, plain (1, 4) },
        { normalisedFor (16), true, triplet (1, 1) },
        { 1.7f, true, plain (1, 64) },    { -0.2f, true, plain (2, 1) },
        { nan, true, plain (1, 8) },      { nan, false, plain (1, 8) },
        { -std::numeric_limits<float>::infinity(), false, plain (2, 1) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "x " << c.x << " triplets " << c.triplets);
        EXPECT_EQ (rate::barFractionFromNormalised (c.x, c.triplets), c.expected);
    }
}

TEST (MusicalUnits, FreeRateIsLinearFromATenthToAHundredHertz)
{
    EXPECT_FLOAT_EQ (rate::frequencyHzFromNormalised (0.0f), 0.1f);
    // The midpoint is 0.1 + 0.5 · 99.9 = 50.05; values above 1 stay at 100 Hz.
    EXPECT_FLOAT_EQ (rate::frequencyHzFromNormalised (0.5f), 50.05f);
    EXPECT_FLOAT_EQ (rate::frequencyHzFromNormalised (1.0f), 100.0f);
    EXPECT_FLOAT_EQ (rate::frequencyHzFromNormalised (3.0f), 100.0f);
    EXPECT_TRUE (std::isfinite (rate::frequencyHzFromNormalised (std::numeric_limits<float>::quiet_NaN())));
}
