#pragma once

#include "engine/core/SafeFileWriter.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace kelvo::musical
{
/** The library file: userAssetsRootDirectory(), "state", "music_library.json". Any thread. */
juce::File userMusicLibraryJSONFile();

/** What reading the library file found. A damaged file is one that exists but whose text is
    not a JSON object, or whose "imported" or "removed" is there but not an array (loading it
    would lose those songs at the next save); telling it apart from a missing file lets the
    caller keep it rather than replace it with an empty library. */
struct MusicLibraryFileContents
{
    enum class Status
    {
        missing,
        damaged,
        read
    };

    Status status = Status::missing;
    juce::var root;       ///< the parsed object when read
    juce::String problem; ///< why a damaged file could not be used
};

/** Reads and parses a library file; a folder in its place counts as missing. The temporary
    files that interrupted saves of it left are deleted first, so call it before the library
    saves (at start). Any thread. */
MusicLibraryFileContents readMusicLibraryFile (const juce::File& file);

/** Opens the stream a library file is written through; null when it cannot be opened. */
using LibraryOutputStreamOpener = core::OutputStreamOpener;

/** Writes the root object into a temporary file beside the target (creating the target's
    folder when needed) and, only when every byte was written, moves it over the target.
    On any failure it writes the library's error line, deletes the temporary file and leaves
    the target as it was. The opener replaces the file stream in tests. Returns success. */
bool writeMusicLibraryFile (const juce::File& target, const juce::var& root,
                            const LibraryOutputStreamOpener& openStream = {});
} // namespace kelvo::musical
