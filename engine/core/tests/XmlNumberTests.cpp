#include "engine/core/XmlReader.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelvo::core
{
namespace
{
    constexpr double inf = std::numeric_limits<double>::infinity();

    juce::String documentWith (const juce::String& value)
    {
        return "<MixProject durationSecs=\"" + value + "\"><Mix><MixClip rangeOnMix=\"" + value + "\"/></Mix></MixProject>";
    }
} // namespace

// JUCE gathers an exponent's digits in an int, which overflows (undefined behaviour) past nine
// digits; in practice 1e4294967297 read as 10. In the number an attribute starts with, and in
// each after a comma, such an exponent reads as the infinity or zero it stands for, in the
// outer element and deeper.
TEST (XmlNumbers, ExponentsBeyondAnIntReadAsWhatTheyStandFor)
{
    struct Case
    {
        const char* text;
        double value;
        const char* stored; // the attribute's text after reading
    };
    const Case cases[] = {
        { "1e99999999999", inf, "1e999999" },
        { "1e4294967297", inf, "1e999999" },
        { "-1e99999999999", -inf, "-1e999999" },
        { "1E+99999999999999999999999", inf, "1E+999999" },
        { "1e-4294967297", 0.0, "1e-999999" },
        { " 7.25e12345678901 ", inf, " 7.25e999999 " },
        { "2.5e0000000000003", 2500.0, "2.5e0000000000003" }, // leading zeros are no digits of it
        { "0.5e999999", inf, "0.5e999999" },
        { "1e99999999999<Mi>", inf, "1e999999<Mi>" }, // as the fuzzer found it, less a "<!DOCTYPE"
        { "1e99999999999 seconds", inf, "1e999999 seconds" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto outer = XmlReader::parse (documentWith (c.text));
        ASSERT_NE (outer, nullptr);
        EXPECT_EQ (outer->getDoubleAttribute ("durationSecs"), c.value);
        EXPECT_EQ (outer->getStringAttribute ("durationSecs"), c.stored);
        const auto* clip = outer->getChildByName ("Mix")->getChildByName ("MixClip");
        EXPECT_EQ (clip->getStringAttribute ("rangeOnMix"), c.stored);
    }

    // A list of numbers (a range): each one bounded, the rest kept.
    const auto range = XmlReader::parse (documentWith ("0.000000000000000, 1e-99999999999,-2e12345678901x"));
    EXPECT_EQ (range->getStringAttribute ("durationSecs"), "0.000000000000000, 1e-999999,-2e999999x");
}

// A number no reader takes (inside a text) keeps its every character, and so do the numbers
// the engine writes.
TEST (XmlNumbers, OtherAttributesKeepTheirText)
{
    for (const juce::String text : { "Track 1e99999999999", "x1e99999999999", "a, b 1e99999999999", "e99999999999", "1.5e", "",
                                     "301.25", "0.000000000000000,2.000000000000000", "1e308", "12e123456", "-0.123456789012345678",
                                     "inf" })
    {
        const auto outer = XmlReader::parse (documentWith (text));
        ASSERT_NE (outer, nullptr) << text;
        EXPECT_EQ (outer->getStringAttribute ("durationSecs"), text);
        EXPECT_EQ (outer->getChildByName ("Mix")->getChildByName ("MixClip")->getStringAttribute ("rangeOnMix"), text);
    }
}

TEST (XmlNumbers, EveryEntryBoundsExponents)
{
    testing::TempFolder folder;
    const auto file = folder.file ("huge.kel");
    ASSERT_TRUE (file.replaceWithText (documentWith ("1e4294967297")));

    EXPECT_EQ (XmlReader::parse (file)->getDoubleAttribute ("durationSecs"), inf);
    EXPECT_EQ (XmlReader::parseOuterElement (file)->getDoubleAttribute ("durationSecs"), inf);
    const auto tree = XmlReader::treeFromText (documentWith ("1e4294967297"));
    EXPECT_EQ (static_cast<double> (tree.getProperty ("durationSecs")), inf);
    EXPECT_EQ (static_cast<double> (tree.getChildWithName ("Mix").getChildWithName ("MixClip").getProperty ("rangeOnMix")), inf);
}
} // namespace kelvo::core
