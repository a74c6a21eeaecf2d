#pragma once

#include "engine/audio/AtomicSampleRange.h"
#include "engine/audio/AudioFileDetails.h"
#include "engine/audio/File.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace kelvo::audio
{
class MemoryCachedAudioReader;
class WaveformThumbnail;

/** One audio file in use by the engine, shared by everything that plays or draws it: its
    reference and details, the access scope of its bookmark (open for the cache's life), the
    one reader that all its players read through, their views, and its waveform thumbnail.

    Made only by FileCachePool::addFile and always owned through shared pointers; it must
    not outlive the pool (its readers run on the pool's caching thread). */
class FileCache : public std::enable_shared_from_this<FileCache>
{
public:
    class View;

    /** The one reader of the file: a memory-mapped reader that maps the whole file, or a
        memory-cached reader over the format's own. Made once and never replaced, so views
        may read it on the audio thread without a lock. */
    struct SharedReader
    {
        std::unique_ptr<juce::AudioFormatReader> reader;
        juce::MemoryMappedAudioFormatReader* mapped = nullptr;
        MemoryCachedAudioReader* cached = nullptr;
    };

    ~FileCache();

    FileCache (const FileCache&) = delete;
    FileCache& operator= (const FileCache&) = delete;

    const File& getFile() const noexcept { return file; }
    const AudioFileDetails& getDetails() const noexcept { return details; }
    bool isSecurityScopeStarted() const noexcept { return securityScopeStarted; }
    int getReaderTimeoutMs() const noexcept { return readerTimeoutMs; }

    /** The shared reader, made on first use: the file's format's memory-mapped reader, else
        its stream reader wrapped in a MemoryCachedAudioReader on the caching thread. Null
        when the file can be read neither way (its views then read silence). Owner threads
        (message or loader thread), never the audio thread: it takes the cache's mutex. */
    SharedReader* getOrCreateSharedReader();

    /** The shared reader if it was made, else null. Any thread. */
    SharedReader* getSharedReader() const noexcept { return sharedReaderPointer.load (std::memory_order_acquire); }

    /** A new view for a player (which owns it), reading the given range of source samples
        and placed at its start; makes the shared reader first if needed. A whole-file view
        asks a memory-cached reader to hold the whole file. Owner threads, never the audio
        thread. */
    std::unique_ptr<View> createView (bool wholeFile, juce::Range<int64_t> sourceRange);

    /** The number of live views (tests and diagnostics). Owner threads. */
    int getNumViews() const;

    /** Starts the file's waveform thumbnail, or keeps the one there is: a thumbnail made
        with multiband is kept, one made without it is replaced only when multiband is asked
        for. The first argument has no effect. Message thread. */
    void startLoadingThumbnail (int resolution, juce::AudioFormatManager& formatManager,
                                juce::AudioThumbnailCache& thumbnailCache, bool multiband);

    /** The thumbnail, or null before startLoadingThumbnail; owned by the cache. */
    WaveformThumbnail* getThumbnail() const noexcept { return thumbnail.get(); }

private:
    friend class FileCachePool;
    struct Passkey {};

public:
    FileCache (Passkey, File file, bool securityScopeStarted, AudioFileDetails details,
               juce::TimeSliceThread& cachingThread);

private:
    SharedReader* getOrCreateSharedReaderLocked();
    std::unique_ptr<SharedReader> makeSharedReader() const;
    void removeView (const View& view);

    const File file;
    const bool securityScopeStarted;
    const AudioFileDetails details;
    juce::TimeSliceThread* const cachingThread;
    const int readerTimeoutMs = -1;

    // Guards making the shared reader and the view list: players on different owner threads
    // may assign themselves at once. Never taken on the audio thread.
    mutable std::mutex mutex;
    std::unique_ptr<SharedReader> sharedReader;
    std::atomic<SharedReader*> sharedReaderPointer { nullptr };
    std::vector<juce::WeakReference<View>> views;

    std::unique_ptr<WaveformThumbnail> thumbnail;
};

/** A player's window on a file: the source range it reads, its read position, and reads
    through the cache's shared reader. Created by FileCache::createView and owned by the
    player; it keeps its cache alive.

    Threads: made and destroyed on the owner's thread; readRangeFromSource, the position and
    the range on the audio thread (the range and the wait mode may be set from the owner's
    thread meanwhile). */
class FileCache::View
{
public:
    ~View();

    View (const View&) = delete;
    View& operator= (const View&) = delete;

    FileCache& getCache() const noexcept { return *cache; }
    SharedReader* getSharedReader() const noexcept { return reader; }
    bool isWholeFile() const noexcept { return wholeFile; }

    juce::Range<int64_t> getRange() const noexcept { return range.load(); }
    void setRange (juce::Range<int64_t> newRange) noexcept { range.store (newRange); }

    int64_t getPosition() const noexcept { return position.load (std::memory_order_relaxed); }
    void setPosition (int64_t newPosition) noexcept { position.store (newPosition, std::memory_order_relaxed); }

    /** A view is real time by default: a position that the memory-cached reader does not
        hold yet reads as silence at once. An offline renderer (the export) makes its views
        wait until the caching thread has decoded what they read. */
    void setWaitsForData (bool shouldWait) noexcept { waitsForData.store (shouldWait); }
    bool isWaitingForData() const noexcept { return waitsForData.load(); }

    /** Reads a range of source samples into the buffer from startOffset on, one buffer
        channel per file channel: the part within [0, file length) through the shared reader,
        silence before sample 0, past the end, for channels the file lacks, and for the whole
        range when there is no reader. Audio thread; allocates nothing and takes no lock that
        an owner thread holds for long. */
    void readRangeFromSource (juce::Range<int64_t> sourceRange, juce::AudioBuffer<float>& buffer,
                              int startOffset) const;

private:
    friend class FileCache;
    View (std::shared_ptr<FileCache> cache, SharedReader* reader, bool wholeFile, juce::Range<int64_t> range);

    const std::shared_ptr<FileCache> cache;
    SharedReader* const reader;
    const bool wholeFile;
    AtomicSampleRange range;
    std::atomic<int64_t> position { 0 };
    std::atomic<bool> waitsForData { false };

    JUCE_DECLARE_WEAK_REFERENCEABLE (View)
};
} // namespace kelvo::audio
