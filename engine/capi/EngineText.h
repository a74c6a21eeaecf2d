#pragma once

#include <juce_core/juce_core.h>

namespace kelvo::capi
{
/** Reads a text argument of the C interface: NUL-terminated UTF-8, NULL read as empty. */
inline juce::String textFromCaller (const char* text)
{
    return text == nullptr ? juce::String() : juce::String::fromUTF8 (text);
}

/** An owned text copy for the caller: a malloc'd block of the UTF-8 bytes and a NUL, exactly
    the encoded length plus one; the caller releases it with freeUtf8Pointer. */
char* ownedTextCopy (const juce::String& text);
} // namespace kelvo::capi
