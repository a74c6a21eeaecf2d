#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <memory>

namespace kelvo::core
{
/** The one reader of XML documents: every file and state text the engine reads goes through
    it. JUCE's parser loops for ever on a processing instruction inside an element and reads
    past its buffer on invalid UTF-8 and on an unfinished character reference ("&#xe") at the
    end of its text or of an entity a document type declares, so text is checked before JUCE
    sees it: invalid UTF-8, any "<?" after the XML declaration and any "<!DOCTYPE" (the engine
    writes neither) are refused, and the text handed on ends in a newline. An element that
    repeats an attribute is refused too: JUCE keeps both, which an element and a tree made of
    it read differently (the engine never writes one). So is a document nested deeper than
    maxDepth (JUCE's parser, and everything that walks an element or a tree, recurses once per
    level: 30,000 levels overflow the stack) and one with a reference other than the five
    predefined entities and finished character references (JUCE parses an unknown entity's
    text as markup, and reads past the end of it). A refused
    document is reported exactly as one that does not parse (a null element, an invalid tree);
    the caller writes its error line. JUCE's number reading overflows an int (undefined
    behaviour) on an exponent of ten or more digits, wherever an attribute is later read as a
    number (getDoubleAttribute, a tree's property as a double, a range): in the number an
    attribute starts with and in each after a comma, such an exponent is cut to six nines,
    which reads as the same infinity or zero. Stateless; any thread. */
class XmlReader
{
public:
    XmlReader() = delete;

    /** The deepest nesting of elements read; the engine's files nest about a dozen levels. */
    static constexpr size_t maxDepth = 128;

    /** The document element of a file; null when the file cannot be read, is refused or does
        not parse. The caller owns the element. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::File& file);

    /** The outer element of a file with its attributes only (its children are not parsed), for
        listings; null as for parse(). */
    static std::unique_ptr<juce::XmlElement> parseOuterElement (const juce::File& file);

    /** The document element of a text; null when refused or not parsing. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    /** The tree a state text holds (juce::ValueTree::fromXml); invalid when refused or not parsing. */
    static juce::ValueTree treeFromText (const juce::String& text);

    /** True when the text may be handed to JUCE's parser: valid UTF-8, no processing
        instruction after the declaration, no document type declaration, no element deeper
        than maxDepth, no reference JUCE cannot expand safely and no tag JUCE reads in a way
        of its own (an attribute without "=" and quotes, a name beyond ASCII). */
    static bool isAcceptable (const juce::String& text);

private:
    static std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, bool onlyOuterElement);
    static std::unique_ptr<juce::XmlElement> parseText (const juce::String& text, bool onlyOuterElement);
};
} // namespace kelvo::core
