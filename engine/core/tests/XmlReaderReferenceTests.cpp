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

namespace kelvo::core
{
namespace
{
    std::string nested (size_t levels, const std::string& name = "a")
    {
        std::string text;
        for (size_t i = 0; i < levels; ++i)
            text += "<" + name + ">";
        for (size_t i = 0; i < levels; ++i)
            text += "</" + name + ">";
        return text;
    }
} // namespace

// An entity JUCE does not know is looked up in the document type; without one its name comes
// back as text, which JUCE parses as markup when it starts with "<", without the newline that
// keeps an unfinished reference at its end from reading past it (the preset fuzzer's crash).
// Every reference but the predefined five and finished character references is refused.
TEST (XmlReader, OnlyReferencesJuceExpandsSafelyAreRead)
{
    const struct
    {
        const char* name;
        std::string text;
    } refused[] = {
        { "unknown entity holding markup", "<a>&<b>&#xe;</a>" },
        { "the same inside a project", "<MixProject name=\"x\"><Mix>&<b>&#xe;</Mix></MixProject>" },
        { "unknown entity", "<a>&nbsp;</a>" },
        { "unknown entity in an attribute", "<a b=\"&e;\"/>" },
        { "ampersand without a name", "<a>fish & chips</a>" },
        { "unfinished reference inside the text", "<a>&#x41</a>" },
        { "reference to NUL", "<a b=\"&#0;\"/>" },
        { "reference to a surrogate", "<a>&#xD800;</a>" },
        { "reference beyond U+10FFFF", "<a>&#1114112;</a>" },
        { "hexadecimal reference of nine digits", "<a>&#x000000041;</a>" },
        { "reference without digits", "<a>&#x;</a>" },
    };
    for (const auto& row : refused)
    {
        SCOPED_TRACE (row.name);
        const auto text = juce::String::fromUTF8 (row.text.data(), static_cast<int> (row.text.size()));
        EXPECT_FALSE (XmlReader::isAcceptable (text));
        EXPECT_EQ (XmlReader::parse (text), nullptr);
    }

    // What JUCE's writer makes of every character reads back, in text and attributes alike.
    juce::XmlElement written ("a");
    const auto awkward = juce::String::fromUTF8 ("<&>\"' Caf\xc3\xa9 \xf0\x9d\x84\x9e\x01\t\n");
    written.setAttribute ("b", awkward);
    written.addTextElement (awkward);
    const auto read = XmlReader::parse (written.toString());
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->getStringAttribute ("b"), awkward);
    EXPECT_EQ (read->getAllSubText(), written.getAllSubText());
    for (const juce::String text : { "<a>&AMP;&Lt;</a>", "<a b='&apos;&#1114111;'>&#x10FFFF;<![CDATA[&]]><!-- & --></a>" })
        EXPECT_NE (XmlReader::parse (text), nullptr) << text;
}

// JUCE's parser recurses once per level: a document of 30,000 nested elements overflows the
// stack. Documents deeper than the bound are refused whatever the elements hold, and the walk
// that counts the levels follows JUCE's reading of tags, so that no text nests deeper in JUCE
// than it counts.
TEST (XmlReader, DocumentsNestedDeeperThanTheBoundAreRefused)
{
    EXPECT_NE (XmlReader::parse (juce::String (nested (XmlReader::maxDepth))), nullptr);

    const auto deep = nested (30000);
    const std::string refused[] = {
        nested (XmlReader::maxDepth + 1),
        deep,
        "<MixProject><Mix>" + deep,
        "<a><a/>" + nested (XmlReader::maxDepth),
        // Levels hidden from a count that trusts quotes or "/>" in the wrong places.
        "<a><b c\"" + nested (XmlReader::maxDepth) + "\"/></a>",
        "<a x=\"/>/>/>\">" + nested (XmlReader::maxDepth),
        "<a><!-- <b> --><c>" + nested (XmlReader::maxDepth - 1),
    };
    testing::TempFolder folder;
    for (const auto& text : refused)
    {
        SCOPED_TRACE (text.substr (0, 40));
        EXPECT_EQ (XmlReader::parse (juce::String (text)), nullptr);
        const auto file = folder.file ("deep.kel");
        ASSERT_TRUE (file.replaceWithText (juce::String (text)));
        EXPECT_EQ (XmlReader::parse (file), nullptr);
        EXPECT_EQ (XmlReader::parseOuterElement (file), nullptr);
    }

    // Siblings are no deeper than one of them, however many there are.
    std::string wide = "<a>";
    for (int i = 0; i < 10000; ++i)
        wide += "<b c=\"1\"><d/></b>";
    EXPECT_NE (XmlReader::parse (juce::String (wide + "</a>")), nullptr);
}
} // namespace kelvo::core

namespace kelvo::core
{
// The C interface's text fuzzer found it: JUCE steps over a "<" without a name and reads on in
// the enclosing element, where an unknown entity then read past the text. A tag without a name
// is refused wherever it stands.
TEST (XmlReader, ATagWithoutANameIsRefused)
{
    for (const juce::String text : { "<Ton>T&amp;?<T><!>T&a&amp;?</T></Ton>", "<a><!x></a>", "<a>< </a>", "<a><", "<!>" })
    {
        EXPECT_FALSE (XmlReader::isAcceptable (text)) << text;
        EXPECT_EQ (XmlReader::parse (text), nullptr) << text;
    }
}
} // namespace kelvo::core
