#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace kelvo::core
{
/** The one reader of JSON documents: every JSON file the engine reads goes through it. It
    gives what juce::JSON::parse gives for the files juce::JSON writes (objects as DynamicObjects
    with their members in file order, arrays, strings, bools, null as a void var, doubles, and
    integers as int where they fit 32 bits, else int64), and it accepts what juce::JSON::parse
    accepted of a file: a UTF-8 or UTF-16 byte order mark, whatever follows the document's
    closing bracket, an empty text (a void var), the "\a" escape juce::JSON writes, raw control
    characters in strings, and a surrogate escape without its other half (read as U+FFFD,
    where JUCE makes invalid UTF-8 of it).

    It refuses what JUCE's parser reads wrongly or cannot survive: an integer outside int64
    (JUCE wraps it silently), a number out of double's range, invalid UTF-8, a NUL in a string
    and a document nested deeper than maxDepth (JUCE's recursion overflows the stack). A refused
    document is reported exactly as one that does not parse, so callers keep their one path for
    a damaged file; no part of a refused document is handed back.

    Stateless; any thread. Not for the audio thread: it allocates. */
class JsonReader
{
public:
    JsonReader() = delete;

    /** Deepest nesting of objects and arrays read. The engine's files nest a few levels; the
        bound keeps the conversion's recursion, and that of whoever walks the result, small on
        any thread's stack. */
    static constexpr size_t maxDepth = 256;

    /** Reads numBytes of data. On success `result` holds the document's object or array (void
        for an empty text); on failure it is void and the Result says what is wrong. */
    static juce::Result parse (const void* data, size_t numBytes, juce::var& result);

    /** As above, for a text already in a string. */
    static juce::Result parse (const juce::String& text, juce::var& result);

    /** As above, for a whole file; a file that cannot be read fails. */
    static juce::Result parse (const juce::File& file, juce::var& result);

    /** The document a file holds, or a void var when it cannot be read or refused. */
    static juce::var parse (const juce::File& file);
};
} // namespace kelvo::core
