/*
 * Checks which documents XmlReader refuses, and that those it accepts come out just as
 * juce::parseXML reads them. Documents are mostly kept as raw bytes, because many are not valid
 * UTF-8; writeBytes puts them into a file and textOf into a string, so the entries for files and
 * for texts meet the same content. A refusal shows as a null element, an invalid tree or a false
 * isAcceptable, depending on the entry. For accepted documents JUCE's own result, computed in the
 * test, is the expected value.
 */
#include "engine/core/XmlReader.h"
#include "engine/testing/TempFolder.h"
#include "engine/testing/Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
using kelvo::core::XmlReader;
using namespace std::chrono_literals;

// Writes the bytes unconverted, so invalid sequences and byte order marks reach the reader intact.
// Returning the file lets a test create and use it in one expression.
juce::File writeBytes (const juce::File& file, const std::string& bytes)
{
    file.replaceWithData (bytes.data(), bytes.size());
    return file;
}

/** The text of raw bytes exactly as the C interface or a preset library holds it. */
juce::String textOf (const std::string& bytes) { return juce::String::fromUTF8 (bytes.data(), static_cast<int> (bytes.size())); }

struct Refused
{
    // Printed on failure in place of the bytes, which may not be printable.
    const char* name;
    std::string bytes;
};

// The first two hang or over-read JUCE's parser; the rest are the neighbours a check of either
// kind must catch as well.
const std::vector<Refused> refusedDocuments {
    { "processing instruction then text in an element", "<MixProject><?x?>g" },
    { "lead byte 0xFB stepping over the end", "<MixProject" + std::string (18, '\xfb') },
    { "processing instruction after the declaration", "<?xml version=\"1.0\"?>\n<MixProject><?pi data?></MixProject>" },
    { "second declaration", "<?xml version=\"1.0\"?><?xml version=\"1.0\"?><MixProject/>" },
    { "unclosed declaration", "<?xml version=\"1.0\"" },
    { "processing instruction before the element", "<?x?><MixProject/>" },
    { "upper-case declaration", "<?XML version=\"1.0\"?><MixProject/>" },
    { "lead byte 0xF8", "<MixProject name=\"\xf8\x80\x80\x80\x80\"/>" },
    { "lone continuation byte", "<MixProject name=\"\x80\"/>" },
    { "sequence cut short by the end", "<MixProject/>\xe2\x82" },
    { "sequence cut short by a letter", "<MixProject name=\"\xe2\x82x\"/>" },
    { "overlong encoding", "<MixProject name=\"\xc0\xbc\"/>" },
    { "surrogate", "<MixProject name=\"\xed\xa0\x80\"/>" },
    { "beyond U+10FFFF", "<MixProject name=\"\xf4\x90\x80\x80\"/>" },
};

// Some rows look well formed bit by bit and are still invalid: C0 BC spells "<" (U+003C) in two
// bytes where one is required, ED A0 80 is the surrogate U+D800, and F4 90 80 80 is U+110000, one
// past the last code point.
TEST (XmlReader, RefusesProcessingInstructionsAndInvalidUtf8QuicklyFromFilesAndTexts)
{
    const kelvo::testing::TempFolder folder;

    for (const auto& row : refusedDocuments)
    {
        const auto file = writeBytes (folder.file ("doc.xml"), row.bytes);
        // A parser that loops forever never returns to fail an expectation, so the time limit has
        // to be armed before the first call. The two seconds cover all five entries for the row.
        const kelvo::testing::Watchdog watchdog (row.name, 2s);

        EXPECT_EQ (XmlReader::parse (file), nullptr) << row.name;
        EXPECT_EQ (XmlReader::parseOuterElement (file), nullptr) << row.name;
        EXPECT_EQ (XmlReader::parse (textOf (row.bytes)), nullptr) << row.name;
        EXPECT_FALSE (XmlReader::treeFromText (textOf (row.bytes)).isValid()) << row.name;
        // Asks the check directly: the refusal must come from it and not merely from JUCE failing
        // to parse.
        EXPECT_FALSE (XmlReader::isAcceptable (textOf (row.bytes))) << row.name;
    }

    // A missing file gives the same null as a refused one, so callers cannot tell the two apart by
    // the result.
    EXPECT_EQ (XmlReader::parse (folder.file ("missing.xml")), nullptr);
    EXPECT_EQ (XmlReader::parseOuterElement (folder.file ("missing.xml")), nullptr);
}

// JUCE reads the byte after a UTF-8 byte order mark, past the end of a file that holds only
// the mark (AddressSanitizer reports it).
TEST (XmlReader, FileOfAByteOrderMarkAloneIsRefusedWithoutReadingPastIt)
{
    const kelvo::testing::TempFolder folder;

    // The byte order marks of UTF-8, of little-endian UTF-16 and of big-endian UTF-16, each with
    // nothing after it.
    for (const std::string bytes : { "\xef\xbb\xbf", "\xff\xfe", "\xfe\xff" })
    {
        const auto file = writeBytes (folder.file ("doc.xml"), bytes);
        // The size stands in for the unprintable bytes: 3 is the UTF-8 mark, 2 either of the
        // others.
        EXPECT_EQ (XmlReader::parse (file), nullptr) << bytes.size();
        EXPECT_EQ (XmlReader::parseOuterElement (file), nullptr) << bytes.size();
    }
}

TEST (XmlReader, GoodDocumentsParseAsJuceParsesThem)
{
    // Several rows sit just inside the limits the refused ones cross: F4 8F BF BF is U+10FFFF, the
    // last code point, "&lt;?x?&gt;" is an escaped instruction and so plain text, and one
    // declaration follows white space.
    const std::vector<std::string> goodDocuments {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MixProject name=\"A\"><Mix/></MixProject>\n",
        "<MixProject name=\"no declaration\"/>",
        "\n  <?xml version=\"1.0\"?>\n<MixProject/>",
        "\xef\xbb\xbf<?xml version=\"1.0\"?><TransitionPreset tags=\"intro, outro\"/>",
        "<MixProject name=\"Caf\xc3\xa9 \xe2\x82\xac \xf0\x9d\x84\x9e \xf4\x8f\xbf\xbf\"><Mix>text &lt;?x?&gt; and &amp;</Mix></MixProject>",
        "<MixProject name=\"&lt;?pi?&gt;\"><!-- a comment --><Mix a=\"1\" b=\"2.5\"><Clip/><Clip/></Mix></MixProject>",
        "<Transition id=\"t\"><Volume id=\"volume\"><EffectAutomationList/></Volume></Transition>",
    };

    const kelvo::testing::TempFolder folder;

    for (const auto& bytes : goodDocuments)
    {
        const auto file = writeBytes (folder.file ("doc.xml"), bytes);
        const auto expected = juce::parseXML (file);
        // Guards the table itself: a row JUCE cannot read would prove nothing about XmlReader.
        ASSERT_NE (expected, nullptr) << bytes;

        const auto fromFile = XmlReader::parse (file);
        ASSERT_NE (fromFile, nullptr) << bytes;
        EXPECT_EQ (fromFile->toString(), expected->toString()) << bytes;

        // A text is parsed as JUCE parses that text (which keeps a byte order mark).
        const auto expectedFromText = juce::parseXML (textOf (bytes));
        const auto fromText = XmlReader::parse (textOf (bytes));
        // Both must fail or both succeed. The row with a byte order mark may differ here from its
        // result as a file, so the expectation is computed anew from the text.
        ASSERT_EQ (fromText == nullptr, expectedFromText == nullptr) << bytes;
        if (fromText != nullptr)
        {
            EXPECT_EQ (fromText->toString(), expectedFromText->toString()) << bytes;
        }
        // Two invalid trees also count as equivalent, so this holds for a text that neither side
        // parses.
        EXPECT_TRUE (XmlReader::treeFromText (textOf (bytes)).isEquivalentTo (juce::ValueTree::fromXml (textOf (bytes)))) << bytes;

        const auto outer = XmlReader::parseOuterElement (file);
        ASSERT_NE (outer, nullptr) << bytes;
        EXPECT_EQ (outer->getTagName(), expected->getTagName()) << bytes;
        EXPECT_EQ (outer->getNumAttributes(), expected->getNumAttributes()) << bytes;
        // The outer element comes with its attributes but without children, even for rows that
        // have some.
        EXPECT_EQ (outer->getNumChildElements(), 0) << bytes;
    }

    // A UTF-16 file (never written by the engine, but read before) still reads.
    const auto utf16 = folder.file ("utf16.xml");
    // The two flags ask for UTF-16 and for its byte order mark, by which JUCE recognises the
    // encoding.
    utf16.replaceWithText (juce::String::fromUTF8 ("<MixProject name=\"wide \xc3\xa9\"/>"), true, true, nullptr);
    const auto wide = XmlReader::parse (utf16);
    ASSERT_NE (wide, nullptr);
    EXPECT_EQ (wide->getStringAttribute ("name"), juce::String::fromUTF8 ("wide \xc3\xa9"));
}

TEST (XmlReader, TextJuceCannotParseStaysUnparsableAndWhatItMendsStaysMended)
{
    for (const auto* text : { "", "not xml", "<" })
    {
        // Pins JUCE's own behaviour first, so a change there shows up here and not as a fault of
        // XmlReader.
        ASSERT_EQ (juce::parseXML (text), nullptr) << text;
        EXPECT_EQ (XmlReader::parse (juce::String (text)), nullptr) << text;
        EXPECT_FALSE (XmlReader::treeFromText (text).isValid()) << text;
    }

    // JUCE returns an element for an unclosed or wrongly closed tag. XmlReader's checks must let
    // such documents through with the same result, so acceptance does not mean a document is well
    // formed.
    for (const auto* text : { "<MixProject", "<a></b>" })
    {
        const auto expected = juce::parseXML (text);
        ASSERT_NE (expected, nullptr) << text;
        const auto parsed = XmlReader::parse (juce::String (text));
        ASSERT_NE (parsed, nullptr) << text;
        EXPECT_EQ (parsed->toString(), expected->toString()) << text;
    }
}
} // namespace
