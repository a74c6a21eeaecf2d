#pragma once

#include "engine/core/XmlReader.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

namespace kelvo::capi
{
/** Reads a text argument of the C interface: NUL-terminated UTF-8, NULL read as empty. */
inline juce::String textFromCaller (const char* text)
{
    return text == nullptr ? juce::String() : juce::String::fromUTF8 (text);
}

/** A state XML argument of the C interface as a tree; invalid for refused or unparsable text,
    as for text that holds no state. Any thread. */
inline juce::ValueTree stateFromCaller (const char* xml)
{
    return core::XmlReader::treeFromText (textFromCaller (xml));
}

/** The same, but an empty tree of `fallbackType` (the object's defaults) in place of one that
    cannot be read. Any thread. */
inline juce::ValueTree stateFromCaller (const char* xml, const juce::Identifier& fallbackType)
{
    auto state = stateFromCaller (xml);
    return state.isValid() ? state : juce::ValueTree { fallbackType };
}

/** A path argument of the C interface as a file. Paths come from the UI: anything but an
    absolute path names no file (the empty juce::File), so a relative path is never resolved
    against the working folder. Any thread. */
inline juce::File fileFromAbsolutePath (const char* path)
{
    const auto text = textFromCaller (path);
    if (! juce::File::isAbsolutePath (text))
        return {};
    return juce::File (text);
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
