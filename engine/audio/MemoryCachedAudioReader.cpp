/*
 * Decodes a file block by block on the caching thread and serves reads by copying from the blocks
 * held. Each time slice works out which blocks are wanted, keeps those it has, decodes at most one
 * that is missing and swaps the new list in under the lock. A read walks its range block by block
 * under the same lock, and either waits for a missing block or fills the rest with silence. The
 * wanted range and the source's end are atomics, so both sides can work out the range to hold
 * without the lock.
 */
#include "engine/audio/MemoryCachedAudioReader.h"

#include "engine/audio/ReaderPlausibility.h"
#include "engine/audio/detail/ReadRange.h"

namespace kelvo::audio
{
// The base class is initialised before the members, so the format name is read before the source
// is moved away. The base gets no stream because the source reader keeps its own.
MemoryCachedAudioReader::MemoryCachedAudioReader (std::unique_ptr<juce::AudioFormatReader> sourceReader,
                                                  juce::TimeSliceThread& cachingThread)
    : juce::AudioFormatReader (nullptr, sourceReader->getFormatName()),
      source (std::move (sourceReader)),
      thread (cachingThread)
{
    sampleRate = source->sampleRate;
    lengthInSamples = source->lengthInSamples;
    numChannels = source->numChannels;
    metadataValues = source->metadataValues;
    bitsPerSample = 32;
    usesFloatingPointData = true;
    sourceEnd.store (lengthInSamples);

    // Registered last, since slices use the fields set above.
    thread.addTimeSliceClient (this, 50);
}

MemoryCachedAudioReader::~MemoryCachedAudioReader()
{
    // Must come first: a slice still running would use the source and the block list while they
    // are destroyed.
    thread.removeTimeSliceClient (this);
}

int MemoryCachedAudioReader::useTimeSlice()
{
    return cacheNextBlock() ? 1 : 100;
}

int MemoryCachedAudioReader::getNumBlocksHeld() const
{
    const juce::ScopedLock lock (blockLock);
    return (int) blocks.size();
}

juce::Range<int64_t> MemoryCachedAudioReader::blocksToHold() const noexcept
{
    const auto wanted = wantedRange.load();
    const auto end = sourceEnd.load();
    const auto start = juce::jlimit<int64_t> (0, end, wanted.getStart());
    const auto stop = juce::jlimit<int64_t> (start, end, wanted.getEnd());
    if (start == stop)
        return {};

    // Rounds outwards to whole blocks: wanting 40000 to 100000 gives 32768 to 131072, three
    // blocks. The aligned end may lie past the file's end.
    const auto alignedStart = (start / blockSize) * blockSize;
    const auto alignedEnd = ((stop + blockSize - 1) / blockSize) * blockSize;
    const auto bytesPerBlock = (int64_t) blockSize * std::max<int64_t> (1, numChannels) * (int64_t) sizeof (float);
    // For stereo a block takes 262144 bytes, so the cap is 16384 blocks. At least one block is
    // allowed however many channels there are, and the cap cuts from the end, keeping the start of
    // the wanted range.
    const auto framesHeldAtMost = std::max<int64_t> (1, maxBytesHeld / bytesPerBlock) * blockSize;
    return { alignedStart, std::min (alignedEnd, alignedStart + framesHeldAtMost) };
}

// Returns true when the list changed. Decoding one block per call makes it readable at once and
// lets the thread's other clients have their turn.
bool MemoryCachedAudioReader::cacheNextBlock()
{
    // Only this thread changes the list, so it reads it here without the lock.
    const auto held = blocksToHold();
    const auto alignedStart = held.getStart();
    const auto alignedEnd = held.getEnd();

    if (held.isEmpty())
    {
        if (blocks.empty())
            return false;

        // Declared outside the locked scope, so the blocks are freed after the lock is released
        // and no reader waits for that.
        BlockList released;
        {
            const juce::ScopedLock lock (blockLock);
            released.swap (blocks);
        }
        return true;
    }

    // Every block of the range to hold, and only those.
    const auto numBlocksWanted = (size_t) ((alignedEnd - alignedStart) / blockSize);

    BlockList next;
    next.reserve (numBlocksWanted);
    for (const auto& block : blocks)
        if (block->end > alignedStart && block->start < alignedEnd)
            next.push_back (block);

    // The first count shows that nothing is missing, the second that nothing has to go. If blocks
    // only have to go, the loop below is skipped and the swap drops them.
    if (next.size() == numBlocksWanted && next.size() == blocks.size())
        return false;

    for (auto position = alignedStart; position < alignedEnd && next.size() < numBlocksWanted;
         position += blockSize)
    {
        const bool held = std::any_of (next.begin(), next.end(), [position] (const auto& block) {
            return block->start <= position && position < block->end;
        });
        if (held)
            continue;

        auto block = std::make_shared<CachedBlock>();
        block->start = position;
        block->end = position + blockSize;
        block->samples.setSize ((int) numChannels, blockSize);
        // The last block may reach past the file: with 100000 frames, the block at 98304 reads
        // 1696 and the rest stays silent.
        block->samples.clear();
        const auto available = (int) std::min<int64_t> (blockSize, lengthInSamples - position);
        // A read error leaves what the source wrote (JUCE's readers write silence then). A
        // read that came up short ends what is decoded: past it lies only silence that the
        // header's length promised, and decoding it could fill memory.
        const bool read = source->read (block->samples.getArrayOfWritePointers(), (int) numChannels, position, available);
        if (ReaderPlausibility::readCameUpShort (*source, read, block->samples.getArrayOfReadPointers(), (int) numChannels, available))
            sourceEnd.store (position + available);
        // Appended, not sorted in, so after the wanted range moves back the list is out of file
        // order and look-ups have to scan it.
        next.push_back (std::move (block));
        break;
    }

    {
        const juce::ScopedLock lock (blockLock);
        blocks.swap (next);
    }
    // `next` now holds the old list: blocks no longer wanted are destroyed here, unlocked.
    return true;
}

bool MemoryCachedAudioReader::mayWaitFor (int64_t position, juce::uint32 startedAt, int timeoutMs) const
{
    // The unsigned difference stays right when the millisecond counter wraps. A time-out of 0 ends
    // the wait at the first check, and a negative one skips this test.
    if (timeoutMs >= 0 && juce::Time::getMillisecondCounter() - startedAt >= (juce::uint32) timeoutMs)
        return false;

    // Positions outside the wanted range are never decoded, nor anything while the thread is
    // stopped: waiting for them would never end.
    return wantedRange.load().contains (position) && blocksToHold().contains (position) && thread.isThreadRunning();
}

bool MemoryCachedAudioReader::readSamples (int* const* destChannels, int numDestChannels,
                                           int startOffsetInDestBuffer, juce::int64 startSampleInFile,
                                           int numSamples)
{
    // The base class declares int pointers, but with usesFloatingPointData set the buffers behind
    // them hold floats.
    readCached (reinterpret_cast<float* const*> (destChannels), numDestChannels, startOffsetInDestBuffer,
                startSampleInFile, numSamples, readTimeoutMs.load());
    return true;
}

void MemoryCachedAudioReader::readCached (float* const* destChannels, int numDestChannels,
                                          int startOffsetInDestBuffer, juce::int64 startSampleInFile,
                                          int numSamples, int timeoutMs)
{
    const auto startedAt = juce::Time::getMillisecondCounter();
    auto silence = [&] (int offset, int count) { detail::clearDestination (destChannels, numDestChannels, offset, count); };
    detail::silenceBeforeStart (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples);

    const auto available = std::max<juce::int64> (0, lengthInSamples - startSampleInFile);
    if (available < numSamples)
    {
        // Clears the full length first, then shortens the copy: 300 frames from 900 in a file of
        // 1000 leave 100 to copy over the silence. From the end onwards nothing is left and the
        // loop does not run.
        silence (startOffsetInDestBuffer, numSamples);
        numSamples = (int) available;
    }

    auto position = startSampleInFile;
    int offset = startOffsetInDestBuffer;
    int remaining = numSamples;

    const juce::ScopedLock lock (blockLock);
    while (remaining > 0)
    {
        // This plain pointer is valid only while the lock is held, as a swap could free its block.
        const CachedBlock* found = nullptr;
        for (const auto& block : blocks)
        {
            if (block->start <= position && position < block->end)
            {
                found = block.get();
                break;
            }
        }

        if (found == nullptr)
        {
            if (! mayWaitFor (position, startedAt, timeoutMs))
            {
                // Silences everything left, including later positions whose blocks may be held.
                silence (offset, remaining);
                return;
            }
            // The caching thread needs the lock to swap a new block in, so waiting with it held
            // would never end. It is taken again before the next search, which starts afresh
            // because the list may have changed.
            const juce::ScopedUnlock unlock (blockLock);
            juce::Thread::yield();
            continue;
        }

        // A read may span blocks: 1000 frames from 32000 take 768 from the first block and 232
        // from the next.
        const auto count = (int) std::min<int64_t> (found->end - position, remaining);
        const auto blockOffset = (int) (position - found->start);
        for (int channel = 0; channel < numDestChannels; ++channel)
        {
            auto* destination = destChannels[channel];
            if (destination == nullptr)
                continue;
            // Destination channels that the file does not have are cleared, so no old data stays
            // in them.
            if (channel < found->samples.getNumChannels())
                juce::FloatVectorOperations::copy (destination + offset,
                                                   found->samples.getReadPointer (channel, blockOffset), count);
            else
                juce::FloatVectorOperations::clear (destination + offset, count);
        }
        position += count;
        offset += count;
        remaining -= count;
    }
}
} // namespace kelvo::audio
