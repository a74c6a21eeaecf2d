#include "engine/capi/EngineText.h"

#include <cstdlib>
#include <cstring>

namespace kelvo::capi
{
char* ownedTextCopy (const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    const auto length = std::strlen (utf8.getAddress());
    auto* copy = static_cast<char*> (std::malloc (length + 1));
    if (copy != nullptr)
        std::memcpy (copy, utf8.getAddress(), length + 1);
    return copy;
}
} // namespace kelvo::capi
