#include "engine/core/XmlReader.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

namespace kelvo::core
{
// An unfinished character reference at the very end of the text made JUCE's parser step over
// the text's NUL and read on (AddressSanitizer: heap-buffer-overflow; the first is what the
// preset fuzzer found). Such a document does not parse, read from a text or from a file.
TEST (XmlReader, AnUnfinishedCharacterReferenceAtTheEndIsNotReadPast)
{
    testing::TempFolder folder;
    for (const juce::String text : { "<2>g&#xe", "<a>&#x4", "<a b=\"&#xe", "<?xml version=\"1.0\"?><a>x&#x" })
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (XmlReader::parse (text), nullptr);
        const auto file = folder.file ("unfinished.mtp");
        ASSERT_TRUE (file.replaceWithText (text));
        EXPECT_EQ (XmlReader::parse (file), nullptr);
        EXPECT_FALSE (XmlReader::treeFromText (text).isValid());
    }

    // Finished references read as before, the last one at the end of the text too.
    const auto element = XmlReader::parse (juce::String ("<a b=\"&#x41;&#66;\">&#x43;&amp;</a>"));
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("b"), "AB");
    EXPECT_EQ (element->getAllSubText(), "C&");
}

// A document type may declare an entity whose text JUCE parses again, where the same reference
// reads past that text's end; the engine writes no document type, so one is refused.
TEST (XmlReader, ADocumentTypeIsRefused)
{
    for (const juce::String text : { "<!DOCTYPE a [<!ENTITY e \"<b>&#xe\">]><a>&e;</a>", "<?xml version=\"1.0\"?>\n<!DOCTYPE MixProject><MixProject/>" })
    {
        EXPECT_FALSE (XmlReader::isAcceptable (text)) << text;
        EXPECT_EQ (XmlReader::parse (text), nullptr) << text;
    }
    EXPECT_TRUE (XmlReader::isAcceptable ("<MixProject name=\"&lt;!DOCTYPE\"/>"));
}
} // namespace kelvo::core
