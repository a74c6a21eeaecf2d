#pragma once

#include "engine/library/AnnotatedAudioFile.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace kelvo::musical
{
/** The engine's music library: the songs the user imported and the removed songs that a
    playlist or mix still uses, written to the library file.

    This holds what the stored forms need so far; the library's loading, import, clean-up,
    lookups and notifications come with the library itself. */
class AudioFileLibrary
{
public:
    AudioFileLibrary() = default;
    virtual ~AudioFileLibrary() = default;

    AudioFileLibrary (const AudioFileLibrary&) = delete;
    AudioFileLibrary& operator= (const AudioFileLibrary&) = delete;

    /** Writes "formatVersion" 1, "imported" (userFiles) and "removed" (removedFiles) to
        userMusicLibraryJSONFile() under `lock`. A failed save leaves the previous file as it
        was and writes an error line; the next save tries again. Any thread. */
    void saveToDisk();

    /** The root object that saveToDisk writes. Call with `lock` held. */
    juce::var toJSON() const;

    std::vector<std::shared_ptr<AnnotatedAudioFile>> userFiles;    ///< stored as "imported"
    std::vector<std::shared_ptr<AnnotatedAudioFile>> removedFiles; ///< stored as "removed"

    /** Guards the lists during every change and every save; recursive. */
    juce::CriticalSection lock;
};
} // namespace kelvo::musical
