#pragma once

#include "engine/audio/FileCache.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>
#include <vector>

namespace kelvo::audio
{
/** Opens every audio file that the engine plays or draws once, and shares its FileCache
    among all its users. It also owns the "Audio File Caching Thread", on which memory-cached
    readers decode, and the thumbnail cache whose thread builds waveform thumbnails.

    addFile and purgeUnused run on the thread that calls the engine (the message thread);
    the list has no lock and is not used from two threads at once. Caches may be released
    last on any thread, but must not outlive the pool. */
class FileCachePool
{
public:
    static constexpr int maxNumFiles = 24;

    explicit FileCachePool (juce::AudioFormatManager& formatManager);
    ~FileCachePool();

    FileCachePool (const FileCachePool&) = delete;
    FileCachePool& operator= (const FileCachePool&) = delete;

    /** The file's cache, made on first use; the caller keeps the pointer while it uses the
        file. Empty when the file is missing, has no readable format, or has a stored
        bookmark whose scope cannot be opened. Keeps at most the 24 newest caches listed
        (older ones live on with their other owners). */
    std::shared_ptr<FileCache> addFile (const File& file);

    /** Drops every cache that nobody but the pool holds. */
    void purgeUnused();

    juce::AudioFormatManager& getFormatManager() noexcept { return formatManager; }
    juce::AudioThumbnailCache& getThumbnailCache() noexcept { return thumbnailCache; }
    juce::TimeSliceThread& getCachingThread() noexcept { return cachingThread; }

    /** The caches listed now, oldest first. */
    const std::vector<std::shared_ptr<FileCache>>& getFiles() const noexcept { return files; }

private:
    juce::AudioFormatManager& formatManager;
    juce::AudioThumbnailCache thumbnailCache { maxNumFiles };
    juce::TimeSliceThread cachingThread { "Audio File Caching Thread" };
    std::vector<std::shared_ptr<FileCache>> files;
};
} // namespace kelvo::audio
