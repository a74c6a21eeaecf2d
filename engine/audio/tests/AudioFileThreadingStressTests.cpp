// Several threads at once on one file: run under ThreadSanitizer (see AudioFileThreadingStress.tsan).
#include "engine/audio/BookmarkStore.h"
#include "engine/audio/FileCachePool.h"
#include "engine/audio/FormatManager.h"
#include "engine/audio/MemoryCachedAudioReader.h"
#include "engine/audio/WaveformThumbnail.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kelvo::audio
{
namespace
{
    namespace fixtures = testing::audiofixtures;
    using namespace std::chrono_literals;
}

// The store is installed before the pool is built, and the pool is destroyed before the manager it
// refers to, so the order of the members matters.
class AudioFileThreadingStress : public ::testing::Test
{
protected:
    testing::TempFolder folder;
    BookmarkStore bookmarks;
    BookmarkStore::ScopedInstall install { bookmarks };
    FormatManager formats;
    FileCachePool pool { formats };

    std::shared_ptr<FileCache> addFlac (const juce::String& name, int frames)
    {
        const auto file = folder.file (name);
        EXPECT_TRUE (fixtures::writeWithJuce (file, fixtures::noise (9), 44100.0, 2, frames, 16));
        return pool.addFile (File (juce::URL (file)));
    }
};

TEST_F (AudioFileThreadingStress, ReadsWhileTheCachingThreadDecodesAndTheRangeMoves)
{
    // A length of several blocks lets the moving range below leave some blocks out and ask for
    // them again later.
    constexpr int frames = 12 * MemoryCachedAudioReader::blockSize;
    const auto cache = addFlac ("moving.flac", frames);
    ASSERT_NE (cache, nullptr);
    auto realTime = cache->createView (true, { 0, frames });
    auto offline = cache->createView (true, { 0, frames });
    // Reads through this view wait until their samples are decoded, while the audio thread's view
    // is left without that setting.
    offline->setWaitsForData (true);
    auto* reader = realTime->getSharedReader()->cached;
    ASSERT_NE (reader, nullptr);

    std::atomic<bool> stop { false };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::Random random (1);
        while (! stop.load())
        {
            // The start runs from -1024 to frames + 1023, so some of the 512-frame reads lie
            // wholly before the file, some cross an edge and some lie wholly past the end.
            const auto start = (int64_t) random.nextInt (frames + 2048) - 1024;
            realTime->readRangeFromSource ({ start, start + 512 }, buffer, 0);
            realTime->setPosition (start + 512);
        }
    });
    std::thread exporter ([&] {
        juce::AudioBuffer<float> buffer (2, 4096);
        for (int64_t start = 0; start < frames && ! stop.load(); start += 4096)
            offline->readRangeFromSource ({ start, start + 4096 }, buffer, 0);
    });
    std::thread owner ([&] {
        juce::Random random (2);
        for (int i = 0; i < 200 && ! stop.load(); ++i)
        {
            const auto start = (int64_t) random.nextInt (frames);
            // The end is capped at the file's length. The random length can be 0, so an empty
            // range is asked for at times too.
            reader->setWantedRange ({ start, std::min<int64_t> (frames, start + random.nextInt (frames)) });
            std::this_thread::sleep_for (2ms);
        }
        // Were the last random range left in place, an offline read outside it could wait for
        // samples that nobody decodes.
        reader->setWantedRange ({ 0, frames });
    });

    owner.join();
    exporter.join(); // the whole file is wanted again, so every offline read ends
    // Set only after the other two threads are done, so the audio thread goes on reading during
    // their whole run.
    stop.store (true);
    audio.join();
}

TEST_F (AudioFileThreadingStress, QueriesOfALoadingThumbnail)
{
    // 30 * 65536 frames are about 44.6 s at 44.1 kHz, long enough for queries to meet a thumbnail
    // that is partly loaded.
    const auto cache = addFlac ("thumb.flac", 30 * 65536);
    ASSERT_NE (cache, nullptr);
    cache->startLoadingThumbnail (0, formats, pool.getThumbnailCache(), true);
    // The thumbnail belongs to the cache, so the shared pointer above has to live until the query
    // thread is joined.
    const auto* thumbnail = cache->getThumbnail();

    std::atomic<bool> stop { false };
    std::thread ui ([&] {
        float a = 0, b = 0, c = 0;
        while (! stop.load())
        {
            // While the length is still 0 the loop below is skipped, so its step of a fiftieth of
            // the length is never 0 inside it.
            const auto length = thumbnail->getTotalLength();
            for (double t = 0; t < length; t += length / 50.0)
            {
                thumbnail->getApproximateMinMax (t, t + 0.2, 1, a, b);
                // The number of finished points is read afresh for each query, as it grows while
                // the file loads.
                thumbnail->aggregateMultibandTimeRange (t, t + 0.2, 0, thumbnail->getNumPointsFinished(), a, b, c);
            }
            thumbnail->getApproximatePeak();
            thumbnail->getNumSamplesFinished();
        }
    });

    // Keeps this thread's message loop going while it waits, for at most 60 s. It is an EXPECT
    // because a test that returned here would destroy a thread that is still joinable, which ends
    // the program.
    EXPECT_TRUE (testing::pumpUntil ([&] { return thumbnail->isFullyLoaded(); }, 60000));
    stop.store (true);
    ui.join();
    EXPECT_GT (thumbnail->getApproximatePeak(), 0.0f);
}

TEST_F (AudioFileThreadingStress, ViewsAddedAndDroppedFromTwoThreadsWhileOneIsRead)
{
    const auto cache = addFlac ("views.flac", 100000);
    ASSERT_NE (cache, nullptr);
    auto listened = cache->createView (true, { 0, 100000 });

    std::atomic<bool> stop { false };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        int64_t position = 0;
        while (! stop.load())
        {
            listened->readRangeFromSource ({ position, position + 256 }, buffer, 0);
            // 100000 is no multiple of 256: the read at 99840 crosses the end of the file, and the
            // next one starts at 96.
            position = (position + 256) % 100000;
        }
    });

    std::shared_ptr<FileCache> fresh[2] { addFlac ("fresh1.flac", 50000), addFlac ("fresh2.flac", 50000) };
    auto churn = [&] (int seed) {
        juce::Random random (seed);
        // Both threads use the same index order, so they start together on the first fresh cache
        // and then on the second.
        for (int i = 0; i < 300; ++i)
        {
            // Both threads may be the first to make a fresh cache's reader.
            auto mine = fresh[i % 2]->createView (true, { 0, 50000 });
            // The start stays below 1000 and the end is 2000, so this range is never empty. Both
            // views are dropped at the end of the pass, while the listened one is being read.
            auto other = cache->createView (random.nextBool(), { random.nextInt (1000), 2000 });
            other->setRange ({ 10, 20 });
        }
    };
    std::thread first (churn, 1), second (churn, 2);
    first.join();
    second.join();
    stop.store (true);
    audio.join();

    // Only the listened view is left; a higher count would mean that a dropped view stayed
    // registered.
    EXPECT_EQ (cache->getNumViews(), 1);
    EXPECT_EQ (fresh[0]->getNumViews(), 0);
}
} // namespace kelvo::audio
