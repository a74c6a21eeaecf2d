// A text argument of the C interface as the UI may pass it: any bytes up to the first NUL, read
// by the C interface's text, path and state readers. Valid UTF-8 comes back byte for byte and
// anything else is refused; the line that shows refused text is valid UTF-8 itself, and no
// reader reads past the text's NUL.

#include "fuzz/FuzzSupport.h"

#include "engine/capi/EngineText.h"
#include "engine/core/Utf8Text.h"

#include <cstring>
#include <string>

using namespace kelvo;

namespace
{
/** UTF-8 as RFC 3629 defines it, decoded the long way: each sequence's value must need its
    length and lie outside the surrogates and below U+110000. */
bool isUtf8ByTheBook (const std::string& text)
{
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char> (text[i]);
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        uint32_t value = length == 1 ? lead : lead & (0xffu >> (length + 1));
        for (size_t k = 1; k < length; ++k)
        {
            const auto next = static_cast<unsigned char> (text[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3fu);
        }
        const uint32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (value < smallest[length] || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz::initialise();

    // The caller's text ends at its first NUL, in memory that ends right after it.
    const std::string text (reinterpret_cast<const char*> (data), strnlen (reinterpret_cast<const char*> (data), size));
    const auto read = capi::textFromCaller (text.c_str());
    fuzz::require (read.has_value() == isUtf8ByTheBook (text), "text is refused exactly when it is not UTF-8");
    if (read)
        fuzz::require (std::string (read->toRawUTF8(), read->getNumBytesAsUTF8()) == text, "valid text comes back byte for byte");

    const auto shown = core::withReplacementCharacters (text.data(), text.size());
    fuzz::require (core::isValidUtf8 (shown.toRawUTF8(), shown.getNumBytesAsUTF8()), "text shown in a line is UTF-8");
    fuzz::require (shown.getNumBytesAsUTF8() <= 3 * text.size(), "each byte shows as one character at most");
    if (read)
        fuzz::require (shown == *read, "valid text shows as itself");

    const auto file = capi::fileFromAbsolutePath (text.c_str());
    fuzz::require (file == juce::File() || (read && file.getFullPathName().isNotEmpty()), "only valid text names a file");
    const auto state = capi::stateFromCaller (text.c_str());
    fuzz::require (! state.isValid() || read.has_value(), "only valid text gives a state");
    return 0;
}
