/*
 * Carries text over the C boundary in both directions: incoming bytes are checked as UTF-8 before
 * a juce::String exists, outgoing strings become malloc'd blocks.
 */
#include "engine/capi/EngineText.h"

#include "engine/core/Log.h"
#include "engine/core/Utf8Text.h"

#include <cstdlib>
#include <cstring>

namespace kelvo::capi
{
std::optional<juce::String> textFromCaller (const char* text, const char* function)
{
    if (auto decoded = core::textFromUtf8 (text))
        return decoded;

    core::logError ("Refused text that is not valid UTF-8 in " + juce::String (function) + ": "
                    + core::withReplacementCharacters (text));
    return std::nullopt;
}

juce::ValueTree stateFromCaller (const char* xml)
{
    const auto text = core::textFromUtf8 (xml);
    return text.has_value() ? core::XmlReader::treeFromText (*text) : juce::ValueTree();
}

char* ownedTextCopy (const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    // strlen counts bytes, not characters: "é" gives 2, so 3 bytes are allocated.
    const auto length = std::strlen (utf8.getAddress());
    auto* copy = static_cast<char*> (std::malloc (length + 1));
    // A failed allocation comes back as null, with nothing copied.
    if (copy != nullptr)
        std::memcpy (copy, utf8.getAddress(), length + 1);
    return copy;
}
} // namespace kelvo::capi
