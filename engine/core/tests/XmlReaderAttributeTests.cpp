#include "engine/core/XmlReader.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

namespace kelvo::core
{
// JUCE keeps a repeated attribute twice: the element reads the first, a tree made of it the
// last, so a project that loaded saved a different mix (found by the project fuzzer). Such a
// document is refused, however deep the element and from every entry.
TEST (XmlReader, AnElementRepeatingAnAttributeIsRefused)
{
    testing::TempFolder folder;
    for (const juce::String text : { "<MixProject><EQ><EffectParameter id=\"hi\"  id=\"color\" currentValue=\"0.5\"/></EQ></MixProject>",
                                     "<MixProject name=\"a\" durationSecs=\"1\" name=\"a\"/>" })
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (XmlReader::parse (text), nullptr);
        EXPECT_FALSE (XmlReader::treeFromText (text).isValid());
        const auto file = folder.file ("repeated.kel");
        ASSERT_TRUE (file.replaceWithText (text));
        EXPECT_EQ (XmlReader::parse (file), nullptr);
    }

    // Only the element whose attributes repeat counts: the outer element alone still lists.
    const auto file = folder.file ("inner.kel");
    ASSERT_TRUE (file.replaceWithText ("<MixProject name=\"a\"><EQ id=\"x\" id=\"y\"/></MixProject>"));
    EXPECT_NE (XmlReader::parseOuterElement (file), nullptr);
    EXPECT_EQ (XmlReader::parse (file), nullptr);

    // Names differ by case, and the same name on different elements: nothing repeats.
    EXPECT_NE (XmlReader::parse (juce::String ("<a id=\"1\" ID=\"2\"><b id=\"3\"/><b id=\"4\"/></a>")), nullptr);
}
} // namespace kelvo::core
