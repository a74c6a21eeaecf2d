// The song player plays a song at its own speed: a start, a seek or a rewind costs the device
// thread no stretcher and no allocation, only the resamplers' few samples, and the block after
// it begins on the sample asked for.
#include "engine/library/AnnotatedAudioFile.h"
#include "engine/playback/AnnotatedAudioFilePlayer.h"
#include "engine/testing/AllocationCounter.h"
#include "engine/testing/ClipPlayerFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace kelvo::musical
{
namespace
{
    namespace fixtures = testing::audiofixtures;

    constexpr double deviceRate = 44100.0;
    constexpr int blockSize = 512;
    constexpr juce::int64 rampPeriod = 1 << 21;
} // namespace

TEST (SongPlayerDeviceThread, StartsSeeksAndRewindsNeitherStretchNorAllocateAndLandOnTheirSample)
{
    struct Case
    {
        const char* name;
        double fileRate;
    };
    // At the device's rate the song is copied; at another rate the resamplers run.
    for (const auto& c : { Case { "device rate", deviceRate }, Case { "resampled", 48000.0 } })
    {
        SCOPED_TRACE (c.name);
        testing::ClipPlayerFixture fixture;
        const auto file = fixture.folder.file ("ramp.wav");
        const auto frames = (int) (4.0 * c.fileRate);
        ASSERT_TRUE (fixtures::writeWithJuce (file, fixtures::ramp (rampPeriod), c.fileRate, 2, frames));

        AnnotatedAudioFilePlayer player;
        player.prepare ({ deviceRate, (juce::uint32) blockSize, 2 });

        // The contrast: the counter sees this thread's allocations, here the assignment's.
        {
            const testing::AllocationCounter counting;
            player.assignAudioFile (std::make_shared<AnnotatedAudioFile> (juce::URL (file)), fixture.pool);
            ASSERT_GT (counting.allocations(), 0u);
        }
        ASSERT_NE (player.getAudioFile(), nullptr);

        juce::AudioBuffer<float> out (2, blockSize);
        const auto ramp = fixtures::ramp (rampPeriod);

        struct Event
        {
            const char* name;
            std::function<void()> apply;
            juce::int64 firstFrame;
        };
        const auto half = (juce::int64) std::round (0.5 * 4.0 * c.fileRate);
        const Event events[] = {
            { "play", [&] { player.play(); }, 0 },
            { "seek", [&] { player.seekToFraction (0.5); }, half },
            { "rewind", [&] { player.rewind(); }, 0 },
            { "seek while playing on", [&] { player.seekToFraction (0.25); }, half / 2 },
        };

        for (const auto& event : events)
        {
            SCOPED_TRACE (event.name);
            event.apply();

            juce::dsp::AudioBlock<float> block (out);
            size_t allocations = 0, frees = 0;
            {
                const testing::AllocationCounter counting;
                player.renderIfPlaying (block);
                allocations = counting.allocations();
                frees = counting.frees();
            }

            EXPECT_EQ (allocations, 0u);
            EXPECT_EQ (frees, 0u);
            EXPECT_EQ (player.getClipPlayer().getStretcher(), nullptr);
            for (int channel = 0; channel < 2; ++channel)
                EXPECT_NEAR (out.getSample (channel, 0), ramp (channel, event.firstFrame), 1.0e-5);
        }
        EXPECT_TRUE (player.isPlaying());
    }
}
} // namespace kelvo::musical
