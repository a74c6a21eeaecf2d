#include "engine/audio/BookmarkStore.h"
#include "engine/audio/FileCachePool.h"
#include "engine/audio/FormatManager.h"
#include "engine/audio/MemoryCachedAudioReader.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <future>

namespace kelvo::audio
{
namespace
{
    namespace fixtures = testing::audiofixtures;
    constexpr int block = MemoryCachedAudioReader::blockSize;
    const auto rampSignal = fixtures::ramp (1 << 14); // 24-bit files hold it to within 1e-6

    /** Runs a read on another thread and fails if it has not returned within two seconds;
        a read that hangs is then released by widening the wanted range. */
    template <typename Read>
    void expectReturnsAtOnce (MemoryCachedAudioReader& reader, Read&& read)
    {
        auto done = std::async (std::launch::async, std::forward<Read> (read));
        if (done.wait_for (std::chrono::seconds (2)) != std::future_status::ready)
        {
            ADD_FAILURE() << "the read did not return";
            reader.setWantedRange ({ 0, reader.lengthInSamples });
        }
        done.get();
    }
} // namespace

class MemoryCachedAudioReaderTest : public ::testing::Test
{
protected:
    testing::TempFolder folder;
    FormatManager formats;
    juce::TimeSliceThread thread { "test caching thread" };

    ~MemoryCachedAudioReaderTest() override { thread.stopThread (2000); }

    /** A reader over a FLAC file of the given length whose frames hold their own index. */
    std::unique_ptr<MemoryCachedAudioReader> makeReader (int frames, int channels = 2)
    {
        const auto file = folder.file ("source" + juce::String (frames) + ".flac");
        if (! file.exists())
        {
            EXPECT_TRUE (fixtures::writeWithJuce (file, rampSignal, 44100.0, channels, frames, 24));
        }
        std::unique_ptr<juce::AudioFormatReader> source (formats.createReaderFor (file));
        EXPECT_NE (source, nullptr);
        return std::make_unique<MemoryCachedAudioReader> (std::move (source), thread);
    }

    /** Runs the reader's slices on this thread until it is idle; returns the slices that
        did work. Only for a reader whose thread is not running. */
    static int runUntilIdle (MemoryCachedAudioReader& reader)
    {
        int busy = 0;
        while (reader.useTimeSlice() == 1)
            if (++busy > 1000)
                break;
        return busy;
    }

    static void expectRamp (const juce::AudioBuffer<float>& buffer, juce::int64 firstFrame, int count,
                            int offset = 0)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < count; ++i)
                ASSERT_NEAR (buffer.getSample (channel, offset + i), rampSignal (channel, firstFrame + i), 1.0e-6)
                    << "channel " << channel << " frame " << firstFrame + i;
    }
};

TEST_F (MemoryCachedAudioReaderTest, DescribesItselfAsFloatCopyOfTheSource)
{
    const auto reader = makeReader (1000, 1);
    EXPECT_EQ (reader->getFormatName(), "FLAC file");
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->lengthInSamples, 1000);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->getReadTimeoutMs(), -1);
}

TEST_F (MemoryCachedAudioReaderTest, HoldsWholeBlocksOfTheWantedRangeAndSilencePastTheEnd)
{
    const auto reader = makeReader (100000);
    reader->setWantedRange ({ 0, 100000 });
    EXPECT_EQ (runUntilIdle (*reader), 4);
    EXPECT_EQ (reader->getNumBlocksHeld(), 4);
    EXPECT_EQ (reader->useTimeSlice(), 100);

    // A read across the first block boundary, and one across the end of the file.
    juce::AudioBuffer<float> buffer (2, 400);
    reader->read (buffer.getArrayOfWritePointers(), 2, block - 200, 400);
    expectRamp (buffer, block - 200, 400);

    buffer.clear();
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 3.0f, 400);
    reader->read (buffer.getArrayOfWritePointers(), 2, 100000 - 100, 400);
    expectRamp (buffer, 100000 - 100, 100);
    EXPECT_EQ (buffer.findMinMax (0, 100, 300), juce::Range<float> (0.0f, 0.0f));
}

TEST_F (MemoryCachedAudioReaderTest, BecomesIdleWhenTheLengthIsAMultipleOfTheBlockSize)
{
    const auto reader = makeReader (2 * block);
    reader->setWantedRange ({ 0, 2 * block });
    EXPECT_EQ (reader->useTimeSlice(), 1);
    EXPECT_EQ (reader->useTimeSlice(), 1);
    EXPECT_EQ (reader->useTimeSlice(), 100);
    EXPECT_EQ (reader->getNumBlocksHeld(), 2);
}

TEST_F (MemoryCachedAudioReaderTest, ReleasesBlocksThatLeaveTheWantedRange)
{
    const auto reader = makeReader (100000);
    struct Step
    {
        juce::Range<int64_t> wanted;
        int blocksHeld;
    };
    const Step steps[] = {
        { { 0, 100000 }, 4 },
        { { block + 5, 3 * block - 5 }, 2 },  // the outer blocks go, the inner ones stay
        { { 3 * block, 100000 }, 1 },
        { { 500, 500 }, 0 },                  // an empty range frees everything...
        { { 0, 0 }, 0 },                      // ...and is then idle
    };
    for (const auto& step : steps)
    {
        reader->setWantedRange (step.wanted);
        runUntilIdle (*reader);
        EXPECT_EQ (reader->getNumBlocksHeld(), step.blocksHeld) << step.wanted.getStart();
        EXPECT_EQ (reader->useTimeSlice(), 100);
    }
}

TEST_F (MemoryCachedAudioReaderTest, AWaitingReadReturnsOnceItsBlocksAreDecoded)
{
    thread.startThread();
    const auto reader = makeReader (100000);
    reader->setWantedRange ({ 0, 100000 });

    juce::AudioBuffer<float> buffer (2, 1000);
    reader->read (buffer.getArrayOfWritePointers(), 2, 3 * block + 10, 1000);
    expectRamp (buffer, 3 * block + 10, 1000);
}

TEST_F (MemoryCachedAudioReaderTest, ATimeOutOfZeroGivesSilenceForWhatIsNotDecoded)
{
    const auto reader = makeReader (100000);
    reader->setWantedRange ({ 0, 100000 });
    reader->useTimeSlice(); // only the first block

    juce::AudioBuffer<float> buffer (2, 200);
    reader->readCached (buffer.getArrayOfWritePointers(), 2, 0, block - 100, 200, 0);
    expectRamp (buffer, block - 100, 100);
    EXPECT_EQ (buffer.findMinMax (1, 100, 100), juce::Range<float> (0.0f, 0.0f));
}

TEST_F (MemoryCachedAudioReaderTest, ReadsThatCouldNeverBeServedReturnSilenceAtOnce)
{
    const auto reader = makeReader (100000);
    juce::AudioBuffer<float> buffer (2, 100);

    // Outside the wanted range, with the caching thread running.
    thread.startThread();
    reader->setWantedRange ({ 0, block });
    expectReturnsAtOnce (*reader, [&] { reader->read (buffer.getArrayOfWritePointers(), 2, 80000, 100); });
    EXPECT_EQ (buffer.findMinMax (0, 0, 100), juce::Range<float> (0.0f, 0.0f));

    // Inside it, with the caching thread stopped.
    thread.stopThread (2000);
    reader->setWantedRange ({ 0, 100000 });
    expectReturnsAtOnce (*reader, [&] { reader->read (buffer.getArrayOfWritePointers(), 2, 90000, 100); });
    EXPECT_EQ (buffer.findMinMax (1, 0, 100), juce::Range<float> (0.0f, 0.0f));
}

TEST_F (MemoryCachedAudioReaderTest, RealTimeViewsNeverWaitAndOfflineViewsDo)
{
    BookmarkStore bookmarks { folder.file ("bookmarks.json") };
    BookmarkStore::ScopedInstall install { bookmarks };
    FileCachePool pool { formats };
    const auto file = folder.file ("view.flac");
    ASSERT_TRUE (fixtures::writeWithJuce (file, rampSignal, 44100.0, 2, 10 * block, 24));
    const auto cache = pool.addFile (File (juce::URL (file)));
    ASSERT_NE (cache, nullptr);

    // The reader's first slice comes 50 ms after it is made: the last block cannot be there.
    auto realTime = cache->createView (true, { 0, 10 * block });
    auto offline = cache->createView (true, { 0, 10 * block });
    offline->setWaitsForData (true);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 2.0f, 256);
    realTime->readRangeFromSource ({ 9 * block + 1000, 9 * block + 1256 }, buffer, 0);
    EXPECT_EQ (buffer.findMinMax (0, 0, 256), juce::Range<float> (0.0f, 0.0f));

    offline->readRangeFromSource ({ 9 * block + 1000, 9 * block + 1256 }, buffer, 0);
    expectRamp (buffer, 9 * block + 1000, 256);
}
} // namespace kelvo::audio
