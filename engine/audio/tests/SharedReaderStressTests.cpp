// Runs under ThreadSanitizer (SongPlayer.tsan): players of one file cache are assigned on two
// owner threads at once (the first assignment makes the cache's shared reader) while a third
// thread renders a player of the same cache.
#include "engine/audio/ClipPlayer.h"
#include "engine/testing/ClipPlayerFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>

namespace kelvo::audio
{
namespace
{
    namespace fixtures = testing::audiofixtures;
}

TEST (SharedReaderStress, OwnerThreadsAssignPlayersOfOneCacheWhileAThirdRenders)
{
    testing::ClipPlayerFixture fixture;
    const auto file = fixture.folder.file ("shared.wav");
    ASSERT_TRUE (fixtures::writeWithJuce (file, fixtures::noise (5), 48000.0, 2, 48000));

    constexpr int rounds = 40;
    for (int round = 0; round < rounds; ++round)
    {
        // A fresh cache each round, so that the two owners race to make its shared reader.
        fixture.pool.purgeUnused();
        auto cache = fixture.pool.addFile (File (juce::URL (file)));
        ASSERT_NE (cache, nullptr);
        ASSERT_EQ (cache->getSharedReader(), nullptr);

        std::barrier start (3);
        std::atomic<bool> assigning { true };
        float rendered = 0.0f;

        auto owner = [&] {
            auto clip = testing::ClipPlayerFixture::makeClip (cache, { 0.0, 1.0 });
            ClipPlayer player (nullptr);
            start.arrive_and_wait();
            for (int i = 0; i < 20; ++i)
            {
                player.assignClip (clip.get(), cache);
                player.assignClip (nullptr);
            }
            player.assignClip (clip.get(), cache);
        };

        std::thread first (owner), second (owner);
        std::thread renderer ([&] {
            auto clip = testing::ClipPlayerFixture::makeClip (cache, { 0.0, 1.0 });
            ClipPlayer player (nullptr);
            start.arrive_and_wait();
            player.assignClip (clip.get(), cache);
            player.playing = true;
            juce::AudioBuffer<float> out (2, 512);
            for (int i = 0; i < 30 || assigning.load(); ++i)
            {
                juce::dsp::AudioBlock<float> block (out);
                player.process (block);
                rendered = std::max (rendered, out.getMagnitude (0, 512));
                if (i % 90 == 89)
                    player.seekTo (0.0);
            }
        });

        first.join();
        second.join();
        assigning = false;
        renderer.join();

        EXPECT_GT (rendered, 0.0f) << "round " << round;
        EXPECT_EQ (cache->getNumViews(), 0) << "every view left the cache's list";
    }
}
} // namespace kelvo::audio
