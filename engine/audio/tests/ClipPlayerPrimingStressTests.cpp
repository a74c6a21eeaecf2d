// The loader thread primes stretchers while the render thread plays, seeks and resyncs and an
// owner thread reassigns and rebuilds the players (run under ThreadSanitizer).
#include "engine/audio/ClipPlayer.h"
#include "engine/testing/ClipPlayerFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace kelvo::audio
{
namespace
{
    namespace fixtures = testing::audiofixtures;
    using units::Beats;
    using units::Tempo;

    constexpr int blockSize = 512;
} // namespace

TEST (ClipPlayerPrimingStress, LoaderPrimesWhileTheDeviceRendersAndOwnersRebuild)
{
    testing::ClipPlayerFixture fixture;
    auto cache = fixture.writeWav ("noise.wav", fixtures::noise (11), 48000.0, 2, 8 * 48000);
    auto clip = testing::ClipPlayerFixture::makeClip (cache, { 0.0, 8.0 }, Tempo { 120.0 });

    constexpr int numPlayers = 3;
    std::mutex lock; // the owner's lock around configuration and rendering
    playhead::Interval<Beats> interval;
    std::vector<std::unique_ptr<ClipPlayer>> players;
    auto makePlayer = [&] (int index) {
        auto player = std::make_unique<ClipPlayer>();
        player->primeStretcherOffThread = true;
        player->timeStretch = true;
        player->resampleToTempo = true;
        player->fadeEdges = true;
        player->fadeInLength = Beats { 0.02 };
        player->syncTempo = Tempo { 124.0 };
        player->playCue = Beats { 0.5 * index };
        player->stopCue = Beats { 14.0 };
        player->setSyncSource (&interval);
        player->assignClip (clip.get());
        return player;
    };
    for (int i = 0; i < numPlayers; ++i)
        players.push_back (makePlayer (i));

    std::atomic<bool> done { false };
    std::atomic<int> soundingBlocks { 0 };
    std::thread device ([&] {
        juce::AudioBuffer<float> out (2, blockSize);
        const auto step = Beats { 124.0 / 60.0 / 44100.0 * blockSize };
        juce::Random random (3);
        for (int b = 0; b < 600; ++b)
        {
            {
                const std::scoped_lock guard (lock);
                const bool jump = random.nextInt (40) == 0;
                const auto start = jump ? Beats { random.nextDouble() * 10.0 } : interval.end;
                interval = { start, start + step, ! jump && b > 0 };
                for (auto& player : players)
                {
                    if (random.nextInt (60) == 0)
                    {
                        player->needsTransportRestart = true;
                        player->needsPhaseSync = true;
                    }
                    juce::dsp::AudioBlock<float> block (out);
                    player->process (block);
                    if (out.getMagnitude (0, 0, blockSize) > 0.0f)
                        ++soundingBlocks;
                }
            }
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }

        // The device renders many times faster than real time here, so on a busy machine every
        // priming can come too late for its position. Once the owner has stopped, each block
        // waits until the loader has primed the stretchers it was asked for, as a device
        // running in real time would, and the players must then be heard (from a jump to a
        // beat where all of them play).
        done = true;
        for (int b = 0; b < 400 && soundingBlocks.load() == 0; ++b)
        {
            const std::scoped_lock guard (lock);
            const auto start = b == 0 ? Beats { 2.0 } : interval.end;
            interval = { start, start + step, b > 0 };
            for (auto& player : players)
            {
                for (int wait = 0; wait < 10000 && player->isAwaitingStretcher() && ! player->hasPrimedStretcher(); ++wait)
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                juce::dsp::AudioBlock<float> block (out);
                player->process (block);
                if (out.getMagnitude (0, 0, blockSize) > 0.0f)
                    ++soundingBlocks;
            }
        }
    });

    juce::Random random (5);
    while (! done)
    {
        {
            const std::scoped_lock guard (lock);
            auto& player = players[(size_t) random.nextInt (numPlayers)];
            switch (random.nextInt (3))
            {
                case 0: player->assignClip (clip.get()); break;
                case 1:
                    player->buildStretcherIfNecessary();
                    player->updateInternalBufferSizes();
                    player->needsReposition = true;
                    break;
                default: player = makePlayer (random.nextInt (numPlayers)); break;
            }
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (15));
    }
    device.join();

    EXPECT_GT (soundingBlocks.load(), 0) << "the primed stretchers were installed and played";
}
} // namespace kelvo::audio
