/*
 * Checks the two maps, one for minor and one for major keys, that lead from the key numbers 1 to
 * 12 to a pitch class counted from C as 0.
 */
#include "engine/library/KeyMaps.h"

#include <gtest/gtest.h>

TEST (MusicalUnits, KeyNumbersMapToTheTonicsPitchClass)
{
    // Index 0 belongs to number 1. Each step adds seven semitones modulo 12: 8, then 15 - 12 = 3,
    // then 10.
    const int minor[] = { 8, 3, 10, 5, 0, 7, 2, 9, 4, 11, 6, 1 };
    const int major[] = { 11, 6, 1, 8, 3, 10, 5, 0, 7, 2, 9, 4 };

    const auto& minorMap = kelvo::musical::alphaNumericToChromaticIndexMinorMap();
    const auto& majorMap = kelvo::musical::alphaNumericToChromaticIndexMajorMap();
    ASSERT_EQ (minorMap.size(), 12u);
    ASSERT_EQ (majorMap.size(), 12u);

    for (int8_t number = 1; number <= 12; ++number)
    {
        SCOPED_TRACE (static_cast<int> (number));
        EXPECT_EQ (minorMap.at (number), minor[number - 1]);
        EXPECT_EQ (majorMap.at (number), major[number - 1]);
        // The major key of a number is the relative major of its minor key.
        EXPECT_EQ (majorMap.at (number), (minorMap.at (number) + 3) % 12);
    }

    EXPECT_EQ (minorMap.at (8), 9);
    EXPECT_EQ (majorMap.at (8), 0);
}
