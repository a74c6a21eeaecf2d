#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

namespace kelvo::core
{
/** Text that comes from outside (names read from disk, arguments of the C interface, tags,
    environment variables) as UTF-8 bytes. JUCE decodes UTF-8 by each sequence's lead byte and
    trusts what it claims: an overlong form, a lone continuation byte or a sequence cut short
    makes it count one length and write another, past the end of the string it allocated. So
    such bytes are checked here, strictly, before any juce::String is made of them. Stateless;
    any thread. */

/** Strict UTF-8: no overlong forms, surrogates or code points above U+10FFFF, no sequence cut
    short by the end. Reads exactly numBytes; a NUL is a character like any other. */
bool isValidUtf8 (const void* data, size_t numBytes) noexcept;

/** The text of the bytes, or nothing when they are not valid UTF-8. */
std::optional<juce::String> textFromUtf8 (const char* data, size_t numBytes);

/** The same for a NUL-terminated text (null reads as empty). */
std::optional<juce::String> textFromUtf8 (const char* nulTerminated);

/** The bytes as text for showing them (an error line, a name on disk), every byte that is not
    part of a valid sequence shown as U+FFFD, the replacement character. */
juce::String withReplacementCharacters (const char* data, size_t numBytes);

/** The same for a NUL-terminated text (null reads as empty). */
juce::String withReplacementCharacters (const char* nulTerminated);
} // namespace kelvo::core
