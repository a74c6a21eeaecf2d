#include "engine/core/XmlReader.h"

#include <cstdint>
#include <cstring>
#include <string_view>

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

    return rest.find ("<?") == std::string_view::npos;
}

std::unique_ptr<juce::XmlElement> XmlReader::parseText (const juce::String& text, bool onlyOuterElement)
{
    if (! isAcceptable (text))
        return nullptr;

    // The document keeps its own copy of the text, NUL-terminated, which the parser reads.
    juce::XmlDocument document (text);
    return document.getDocumentElement (onlyOuterElement);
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
