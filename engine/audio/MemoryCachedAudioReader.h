#pragma once

#include "engine/audio/AtomicSampleRange.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>
#include <vector>

namespace kelvo::audio
{
/** Plays a file whose format gives no memory-mapped reader (the compressed formats): it
    decodes the wanted range of the file ahead, on the pool's caching thread, into blocks of
    32768 frames held as floats, and serves reads from those blocks only, so that the
    reading thread (the audio thread) never decodes.

    Threads: the caching thread decodes and changes the block list; one reading thread at a
    time calls readSamples or read. The owner may set the wanted range from any thread. */
class MemoryCachedAudioReader final : public juce::AudioFormatReader,
                                      public juce::TimeSliceClient
{
public:
    static constexpr int blockSize = 32768;

    /** The most sample memory held at once, whatever range is wanted: positions past it (and
        past a read that came up short) read as silence at once. */
    static constexpr int64_t maxBytesHeld = int64_t { 4 } << 30;

    /** Takes the source reader and registers with the caching thread (first slice after
        50 ms). The thread must outlive the reader. */
    MemoryCachedAudioReader (std::unique_ptr<juce::AudioFormatReader> source,
                             juce::TimeSliceThread& cachingThread);

    /** Unregisters from the caching thread, waiting for a running slice to end. */
    ~MemoryCachedAudioReader() override;

    /** The part of the file to hold in memory; outside it blocks are released. Any thread. */
    void setWantedRange (juce::Range<int64_t> range) noexcept { wantedRange.store (range); }
    juce::Range<int64_t> getWantedRange() const noexcept { return wantedRange.load(); }

    /** How long readSamples waits for a position that is not decoded yet: negative waits
        until it is decoded (offline rendering), 0 never waits (real time). Set before use. */
    void setReadTimeoutMs (int milliseconds) noexcept { readTimeoutMs.store (milliseconds); }
    int getReadTimeoutMs() const noexcept { return readTimeoutMs.load(); }

    /** JUCE's reader contract with the reader's own time-out. Always true; positions that are
        not held when the wait ends read as silence. */
    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

    /** Reads floats with a time-out of the caller's (0 on the audio thread). Positions that
        are not held read as silence: at once past the file's end, past a source read that
        came up short, outside the wanted range or beyond what maxBytesHeld lets it hold, and
        while the caching thread is stopped; otherwise once the time-out has passed.
        Allocates nothing. */
    void readCached (float* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                     juce::int64 startSampleInFile, int numSamples, int timeoutMs);

    /** 1 ms until the next slice after decoding or releasing blocks, 100 ms when idle. */
    int useTimeSlice() override;

    /** The number of blocks held now (for tests and diagnostics). Any thread. */
    int getNumBlocksHeld() const;

private:
    struct CachedBlock
    {
        int64_t start = 0;
        int64_t end = 0;
        juce::AudioBuffer<float> samples;
    };
    using BlockList = std::vector<std::shared_ptr<const CachedBlock>>;

    /** The block-aligned range to hold: the wanted range within what the source can give,
        no more than maxBytesHeld. Empty when nothing is wanted. */
    juce::Range<int64_t> blocksToHold() const noexcept;
    bool cacheNextBlock();
    bool mayWaitFor (int64_t position, juce::uint32 startedAt, int timeoutMs) const;

    std::unique_ptr<juce::AudioFormatReader> source;
    juce::TimeSliceThread& thread;
    AtomicSampleRange wantedRange;
    std::atomic<int> readTimeoutMs { -1 };
    // The file's length until a read comes up short, then where that read ended.
    std::atomic<int64_t> sourceEnd { 0 };

    // Held by the reader for the whole copy and by the caching thread only to swap the list,
    // so a reader never sees a block being filled or destroyed. JUCE's lock inherits priority.
    juce::CriticalSection blockLock;
    BlockList blocks;
};
} // namespace kelvo::audio
