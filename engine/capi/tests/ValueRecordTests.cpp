/*
 * Checks that value records keep their arguments unchanged and that text survives the way from
 * caller to owned copy.
 */
#include "engine/capi/EngineText.h"
#include "engine/capi/kelvo_value_records.h"

#include <gtest/gtest.h>

#include <cstring>

TEST (ValueRecords, KeepWhatTheyAreGiven)
{
    // An end before the start is kept, neither swapped nor clamped.
    const auto range = timeRange_create (5.0, 2.0);
    EXPECT_EQ (range.start, 5.0);
    EXPECT_EQ (range.end, 2.0);

    const auto span = timeSpan_create (-1.5, 0.0);
    EXPECT_EQ (span.start, -1.5);
    EXPECT_EQ (span.length, 0.0);

    const auto point = curvePoint_create (0.1f, 0.25f);
    EXPECT_EQ (point.position, static_cast<double> (0.1f));
    // 0.1f widens to about 0.1000000015, which is not the double 0.1.
    EXPECT_NE (point.position, 0.1);
    EXPECT_EQ (point.value, 0.25f);
}

TEST (ValueRecords, ApiVersionIsOneWithoutAnEngine)
{
    EXPECT_EQ (kelvo_audioEngineAPIVersion(), 1);
}

TEST (EngineText, OwnedCopiesRoundTripUtf8AndFreeSafely)
{
    freeUtf8Pointer (nullptr);

    const char* cafe = "Caf\xc3\xa9 \xe2\x99\xab";
    const auto text = kelvo::capi::textFromCaller (cafe);
    ASSERT_TRUE (text.has_value());
    // Six characters from nine bytes: the accented letter takes two, the note three.
    EXPECT_EQ (text->length(), 6);

    char* copy = kelvo::capi::ownedTextCopy (*text);
    ASSERT_NE (copy, nullptr);
    EXPECT_STREQ (copy, cafe);
    EXPECT_EQ (std::strlen (copy), std::strlen (cafe));
    freeUtf8Pointer (copy);

    // Null gives a present but empty text, not an empty optional.
    EXPECT_EQ (kelvo::capi::textFromCaller (nullptr), juce::String());
}
