/*
 * Checks UTF-8 bytes before a juce::String is made of them. One function measures the sequence at
 * an index, and the loops built on it advance by that length: isValidUtf8() stops at the first bad
 * byte, while withReplacementCharacters() swaps it for a mark and goes on. The overloads for
 * NUL-terminated text measure it and pass it on.
 */
#include "engine/core/Utf8Text.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace kelvo::core
{
namespace
{
    /** The length of the valid sequence at bytes[i], or 0 when none starts there. */
    size_t validSequenceAt (const uint8_t* bytes, size_t numBytes, size_t i) noexcept
    {
        const auto lead = bytes[i];
        if (lead < 0x80)
            return 1;

        size_t extra = 0;
        uint8_t low = 0x80, high = 0xbf; // the range of the first continuation byte

        // The narrowed ranges keep out what the lead byte alone lets through: e0 80 80 is
        // overlong, ed a0 80 is the surrogate U+D800 and f4 90 80 80 is U+110000.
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
            return 0;

        // The length test comes first so that no byte past the end is read: with only e2 82 left,
        // 2 <= 2 gives 0.
        if (numBytes - i <= extra || bytes[i + 1] < low || bytes[i + 1] > high)
            return 0;

        for (size_t k = 2; k <= extra; ++k)
            if ((bytes[i + k] & 0xc0) != 0x80)
                return 0;

        return extra + 1;
    }

    size_t lengthOf (const char* text) { return text == nullptr ? 0 : std::strlen (text); }
} // namespace

bool isValidUtf8 (const void* data, size_t numBytes) noexcept
{
    const auto* bytes = static_cast<const uint8_t*> (data);
    for (size_t i = 0; i < numBytes;)
    {
        const auto length = validSequenceAt (bytes, numBytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::optional<juce::String> textFromUtf8 (const char* data, size_t numBytes)
{
    // Answered before data is touched, which may be null here.
    if (numBytes == 0)
        return juce::String();
    // juce::String counts its bytes in an int.
    if (numBytes > static_cast<size_t> (std::numeric_limits<int>::max()) || ! isValidUtf8 (data, numBytes))
        return std::nullopt;
    return juce::String::fromUTF8 (data, static_cast<int> (numBytes));
}

std::optional<juce::String> textFromUtf8 (const char* nulTerminated)
{
    return textFromUtf8 (nulTerminated, lengthOf (nulTerminated));
}

juce::String withReplacementCharacters (const char* data, size_t numBytes)
{
    const auto* bytes = reinterpret_cast<const uint8_t*> (data);
    std::string shown;
    shown.reserve (numBytes);
    for (size_t i = 0; i < numBytes;)
    {
        if (const auto length = validSequenceAt (bytes, numBytes, i); length > 0)
        {
            shown.append (data + i, length);
            i += length;
        }
        else
        {
            // One mark for one byte: e2 82 before "A" gives two marks, then "A".
            shown += "\xef\xbf\xbd";
            ++i;
        }
    }
    // Checked on the result, as each bad byte grows to three.
    if (shown.size() > static_cast<size_t> (std::numeric_limits<int>::max()))
        return {};
    return juce::String::fromUTF8 (shown.data(), static_cast<int> (shown.size()));
}

juce::String withReplacementCharacters (const char* nulTerminated)
{
    return withReplacementCharacters (nulTerminated, lengthOf (nulTerminated));
}
} // namespace kelvo::core
