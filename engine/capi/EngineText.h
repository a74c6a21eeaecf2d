#pragma once

#include "engine/core/XmlReader.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace kelvo::capi
{
/** Reads a text argument of the C interface: NUL-terminated UTF-8, NULL read as empty. Bytes
    that are not valid UTF-8 are refused before any juce::String is made of them (JUCE would
    decode them past their end): nothing comes back, and one error line names the function
    that was called (the caller's, by default) and shows the text with replacement characters. The function then does
    nothing (or returns its empty result). Any thread. */
std::optional<juce::String> textFromCaller (const char* text, const char* function = __builtin_FUNCTION());

/** A state XML argument of the C interface as a tree; invalid for refused or unparsable text,
    as for text that holds no state. Text that is not valid UTF-8 is refused silently here: the
    caller reports a tree it cannot use in its one way. Any thread. */
juce::ValueTree stateFromCaller (const char* xml);

/** The same, but an empty tree of `fallbackType` (the object's defaults) in place of one that
    cannot be read. Any thread. */
inline juce::ValueTree stateFromCaller (const char* xml, const juce::Identifier& fallbackType)
{
    auto state = stateFromCaller (xml);
    return state.isValid() ? state : juce::ValueTree { fallbackType };
}

/** A path as a file. Paths come from the UI: anything but an absolute path names no file (the
    empty juce::File), so a relative path is never resolved against the working folder. */
inline juce::File fileFromAbsolutePath (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

/** A path argument of the C interface as a file: the empty juce::File for a relative path and,
    with textFromCaller's line, for text that is not valid UTF-8. Any thread. */
inline juce::File fileFromAbsolutePath (const char* path, const char* function = __builtin_FUNCTION())
{
    const auto text = textFromCaller (path, function);
    return text.has_value() ? fileFromAbsolutePath (*text) : juce::File();
}

/** An owned text copy for the caller: a malloc'd block of the UTF-8 bytes and a NUL, exactly
    the encoded length plus one; the caller releases it with freeUtf8Pointer. */
char* ownedTextCopy (const juce::String& text);

/** An owned copy of a state tree's XML text, or of the empty text for an invalid tree. */
inline char* ownedStateXml (const juce::ValueTree& state)
{
    return ownedTextCopy (state.isValid() ? state.toXmlString() : juce::String());
}
} // namespace kelvo::capi
