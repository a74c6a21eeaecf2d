#include "engine/core/XmlReader.h"

#include "engine/core/Utf8Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::core
{
namespace
{
bool startsWithUtf16ByteOrderMark (const juce::MemoryBlock& data)
{
    if (data.getSize() < 2)
        return false;

    const auto first = static_cast<uint8_t> (data[0]);
    const auto second = static_cast<uint8_t> (data[1]);
    return (first == 0xff && second == 0xfe) || (first == 0xfe && second == 0xff);
}

bool isXmlWhitespace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/** The text after an optional leading declaration ("<?xml ... ?>"); false when a declaration
    is not closed. */
bool skipDeclaration (std::string_view& text)
{
    if (text.substr (0, 3) == "\xef\xbb\xbf")
        text.remove_prefix (3); // a byte order mark a text may still carry

    while (! text.empty() && isXmlWhitespace (text.front()))
        text.remove_prefix (1);

    if (text.substr (0, 5) != "<?xml")
        return true;

    const auto end = text.find ("?>", 5);

    if (end == std::string_view::npos)
        return false;

    text.remove_prefix (end + 2);
    return true;
}

/** The text with the exponent of each number JUCE or the engine reads as one (the number a
    value starts with, and each after a comma, as in a range) cut to six nines when it has more
    than six digits; nothing when no exponent needs it. JUCE gathers an exponent's digits in an
    int, which overflows (undefined behaviour) past nine; six already carry any double past its
    range, so the value read is the infinity or zero the text stands for. No other character
    changes, and no number the engine writes (at most three exponent digits). */
std::optional<std::string> withBoundedExponents (std::string_view text)
{
    constexpr size_t longestExponent = 6;
    const auto isDigit = [&text] (size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    const auto isAny = [&text] (size_t i, std::string_view set) { return i < text.size() && set.find (text[i]) != std::string_view::npos; };

    std::string bounded;
    size_t copied = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        while (isAny (i, " \t\r\n"))
            ++i;
        if (isAny (i, "+-"))
            ++i;
        const auto mantissa = i;
        for (bool point = false; isDigit (i) || (! point && isAny (i, ".")); ++i)
            point = point || text[i] == '.';

        if (i > mantissa && isAny (i, "eE"))
        {
            if (isAny (++i, "+-"))
                ++i;
            const auto digits = i;
            while (isAny (i, "0"))
                ++i;
            const auto significant = i;
            while (isDigit (i))
                ++i;
            if (i - significant > longestExponent)
            {
                bounded.append (text.substr (copied, digits - copied));
                bounded.append (longestExponent, '9');
                copied = i;
            }
        }

        // On to the next number, after a comma.
        i = std::min (text.find (',', i), text.size());
    }

    if (copied == 0)
        return std::nullopt;
    bounded.append (text.substr (copied));
    return bounded;
}

bool isAsciiWhitespace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool isAsciiNameChar (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':'
           || c == '.';
}

/** Whether a reference starting at text[at] ("&...") is one JUCE expands without a document
    type: one of the five predefined entities (JUCE ignores their case), or a decimal or
    hexadecimal character reference to a character a string can hold (not NUL, no surrogate,
    at most U+10FFFF). Sets `length` to the reference's bytes, ";" included. */
bool isKnownReference (std::string_view text, size_t at, size_t& length)
{
    const auto rest = text.substr (at + 1);
    for (const std::string_view name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
    {
        if (rest.size() >= name.size()
            && std::equal (name.begin(), name.end(), rest.begin(),
                           [] (char a, char b) { return a == (b >= 'A' && b <= 'Z' ? static_cast<char> (b - 'A' + 'a') : b); }))
        {
            length = name.size() + 1;
            return true;
        }
    }

    if (rest.empty() || rest.front() != '#')
        return false;

    const bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
    size_t i = hex ? 2 : 1;
    uint32_t value = 0;
    const auto firstDigit = i;
    for (; i < rest.size() && i - firstDigit < 8; ++i)
    {
        const char c = rest[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        value = value * (hex ? 16u : 10u) + static_cast<uint32_t> (digit);
    }

    if (i == firstDigit || i >= rest.size() || rest[i] != ';')
        return false;
    if (value == 0 || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
        return false;

    length = i + 2;
    return true;
}

/** Walks the text as JUCE's parser reads the document element, without building anything,
    and says whether JUCE may be given it: no element nested deeper than
    XmlReader::maxDepth (JUCE recurses once per level, and so does everything that later walks
    the element or its tree), and no reference JUCE would expand into text it parses again or
    read past (an unknown entity, whose text JUCE parses as markup when it starts with "<";
    an unfinished or out-of-range character reference). Where JUCE's reading of a malformed
    tag would go on in ways the walk would have to guess (a "<" without a name, an attribute
    without "=" or quotes, a stray character in a tag, a name with characters beyond ASCII)
    the text is refused too: the engine writes none of these. Text after the document element is not read, as JUCE
    does not read it. */
class StructureCheck
{
public:
    explicit StructureCheck (std::string_view documentText) : text (documentText) {}

    bool accepts()
    {
        skipSpaceAndComments();
        if (at ('<'))
            element(); // false when the walk ended early: JUCE's reading ends there too
        return result;
    }

private:
    std::string_view text;
    size_t pos = 0;
    size_t depth = 0;
    bool result = true;

    bool at (char c) const { return pos < text.size() && text[pos] == c; }
    bool startsWith (std::string_view s) const { return text.substr (pos, s.size()) == s; }

    /** Moves past `marker`; false (at the end) when it does not come. */
    bool skipPast (std::string_view marker)
    {
        const auto found = text.find (marker, pos);
        pos = found == std::string_view::npos ? text.size() : found + marker.size();
        return found != std::string_view::npos;
    }

    /** JUCE's skipping of white space, which also skips comments and processing instructions. */
    void skipSpaceAndComments()
    {
        for (;;)
        {
            while (pos < text.size() && isAsciiWhitespace (text[pos]))
                ++pos;
            if (startsWith ("<!--"))
                pos += 4, skipPast ("-->");
            else if (startsWith ("<?"))
                pos += 2, skipPast ("?>");
            else
                return;
        }
    }

    size_t nameLength() const
    {
        size_t end = pos;
        while (end < text.size() && isAsciiNameChar (text[end]))
            ++end;
        return end - pos;
    }

    bool refuse()
    {
        result = false;
        return false;
    }

    bool reference()
    {
        size_t length = 0;
        if (! isKnownReference (text, pos, length))
            return refuse();
        pos += length;
        return true;
    }

    /** An element at "<"; false when the walk ends (refused, or the text ended). */
    bool element()
    {
        ++pos;
        if (nameLength() == 0)
            skipSpaceAndComments();
        // JUCE steps over a "<" without a name and reads on in the element around it, a way
        // of its own this walk does not follow.
        const auto name = nameLength();
        if (name == 0)
            return refuse();
        if (++depth > XmlReader::maxDepth)
            return refuse();
        pos += name;

        for (;;)
        {
            skipSpaceAndComments();
            if (startsWith ("/>"))
            {
                pos += 2;
                --depth;
                return true;
            }
            if (at ('>'))
            {
                ++pos;
                return children();
            }
            if (pos >= text.size())
                return false;
            if (! attribute())
                return false;
        }
    }

    bool attribute()
    {
        const auto name = nameLength();
        if (name == 0)
            return refuse();
        pos += name;
        skipSpaceAndComments();
        if (! at ('='))
            return refuse();
        ++pos;
        skipSpaceAndComments();
        if (! at ('"') && ! at ('\''))
            return refuse();

        const char quote = text[pos++];
        while (pos < text.size() && text[pos] != quote)
        {
            if (text[pos] == '&')
            {
                if (! reference())
                    return false;
            }
            else
                ++pos;
        }
        if (pos >= text.size())
            return false; // unmatched quotes end JUCE's reading
        ++pos;
        return true;
    }

    /** The content of an element up to and past its closing tag. */
    bool children()
    {
        for (;;)
        {
            skipSpaceAndComments();
            if (pos >= text.size())
                return false;

            if (startsWith ("</"))
            {
                const auto closed = skipPast (">");
                --depth;
                return closed;
            }
            if (startsWith ("<![CDATA["))
            {
                pos += 9;
                if (! skipPast ("]]>"))
                    return false;
                continue;
            }
            if (at ('<'))
            {
                if (! element())
                    return false;
                continue;
            }

            // A block of text, up to the next tag.
            while (pos < text.size() && text[pos] != '<')
            {
                if (text[pos] == '&')
                {
                    if (! reference())
                        return false;
                }
                else
                    ++pos;
            }
        }
    }
};

/** Bounds the exponents of every attribute of the element and of all within it; false when an
    element repeats an attribute. JUCE keeps both, and an element reads the first where a tree
    made of it reads the last, so a file that loads would save another mix. */
bool boundAttributes (juce::XmlElement& root)
{
    std::vector<juce::XmlElement*> pending { &root };
    std::vector<juce::String> names;
    while (! pending.empty())
    {
        auto* element = pending.back();
        pending.pop_back();

        names.clear();
        for (int i = 0; i < element->getNumAttributes(); ++i)
        {
            names.push_back (element->getAttributeName (i));
            const auto& value = element->getAttributeValue (i);
            if (! value.containsAnyOf ("eE"))
                continue;
            if (const auto bounded = withBoundedExponents ({ value.toRawUTF8(), value.getNumBytesAsUTF8() }))
                element->setAttribute (element->getAttributeName (i), juce::String::fromUTF8 (bounded->data(), (int) bounded->size()));
        }
        std::sort (names.begin(), names.end());
        if (std::adjacent_find (names.begin(), names.end()) != names.end())
            return false;

        for (auto* child : element->getChildIterator())
            pending.push_back (child);
    }
    return true;
}
} // namespace

bool XmlReader::isAcceptable (const juce::String& text)
{
    // JUCE keeps its strings as UTF-8 here, so these are the very bytes the parser walks.
    const auto* bytes = text.toRawUTF8();
    const auto numBytes = std::strlen (bytes);

    if (! isValidUtf8 (bytes, numBytes))
        return false;

    std::string_view rest (bytes, numBytes);

    if (! skipDeclaration (rest))
        return false;

    // A document type may declare entities, whose text JUCE parses again without the newline
    // parseText() adds.
    if (rest.find ("<?") != std::string_view::npos || rest.find ("<!DOCTYPE") != std::string_view::npos)
        return false;

    return StructureCheck (rest).accepts();
}

std::unique_ptr<juce::XmlElement> XmlReader::parseText (const juce::String& text, bool onlyOuterElement)
{
    if (! isAcceptable (text))
        return nullptr;

    // The document keeps its own copy of the text, NUL-terminated, which the parser reads. An
    // unfinished character reference at the very end ("&#xe") makes JUCE's parser step over
    // that NUL; a newline after the text (nothing to any document) gives it a character to
    // step onto instead.
    juce::XmlDocument document (text + "\n");
    auto element = document.getDocumentElement (onlyOuterElement);
    if (element == nullptr || ! boundAttributes (*element))
        return nullptr;
    return element;
}

std::unique_ptr<juce::XmlElement> XmlReader::parseFile (const juce::File& file, bool onlyOuterElement)
{
    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
        return nullptr;

    // UTF-16 text is decoded by JUCE within the block's size; anything else must be valid
    // UTF-8 before JUCE makes a string of it, as that too walks the bytes by their lead byte.
    if (! startsWithUtf16ByteOrderMark (data) && ! isValidUtf8 (data.getData(), data.getSize()))
        return nullptr;

    // After a UTF-8 byte order mark JUCE reads the next byte even when the mark is all there
    // is: the block handed on ends in a NUL that its size leaves out.
    const auto size = static_cast<int> (data.getSize());
    data.append ("", 1);
    return parseText (juce::String::createStringFromData (data.getData(), size), onlyOuterElement);
}

std::unique_ptr<juce::XmlElement> XmlReader::parse (const juce::File& file) { return parseFile (file, false); }

std::unique_ptr<juce::XmlElement> XmlReader::parseOuterElement (const juce::File& file) { return parseFile (file, true); }

std::unique_ptr<juce::XmlElement> XmlReader::parse (const juce::String& text) { return parseText (text, false); }

juce::ValueTree XmlReader::treeFromText (const juce::String& text)
{
    if (const auto xml = parse (text))
        return juce::ValueTree::fromXml (*xml);

    return {};
}
} // namespace kelvo::core
