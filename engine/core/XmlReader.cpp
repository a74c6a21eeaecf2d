#include "engine/core/XmlReader.h"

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

bool XmlReader::isValidUtf8 (const void* data, size_t numBytes) noexcept
{
    const auto* bytes = static_cast<const uint8_t*> (data);
    size_t i = 0;

    while (i < numBytes)
    {
        const auto lead = bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        uint8_t low = 0x80, high = 0xbf; // the range of the first continuation byte

        if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1;
        else if (lead == 0xe0)
            extra = 2, low = 0xa0;
        else if (lead == 0xed)
            extra = 2, high = 0x9f;
        else if (lead >= 0xe1 && lead <= 0xef)
            extra = 2;
        else if (lead == 0xf0)
            extra = 3, low = 0x90;
        else if (lead >= 0xf1 && lead <= 0xf3)
            extra = 3;
        else if (lead == 0xf4)
            extra = 3, high = 0x8f;
        else
            return false;

        if (numBytes - i <= extra)
            return false;

        if (bytes[i + 1] < low || bytes[i + 1] > high)
            return false;

        for (size_t k = 2; k <= extra; ++k)
            if ((bytes[i + k] & 0xc0) != 0x80)
                return false;

        i += extra + 1;
    }

    return true;
}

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
    return rest.find ("<?") == std::string_view::npos && rest.find ("<!DOCTYPE") == std::string_view::npos;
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
