// The device player's layers rendered on its render workers: the same samples as the device
// thread alone, nothing allocated on any of the threads that render, and the worker set itself
// running every task once whoever takes it.
#include "engine/playback/ClipSequencePlayerRenderPool.h"
#include "engine/playback/Player.h"
#include "engine/testing/AllocationCounter.h"
#include "engine/testing/MixPlayerFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using kelvo::mix::ClipSequencePlayer;
using kelvo::mix::Player;
using kelvo::units::Beats;
namespace fx = kelvo::testing;

constexpr int blockSize = 512;

/** A stretched stereo music-like clip of its own song over `range`. */
kelvo::mix::Clip& addStretchedClip (fx::MixPlayerFixture& f, const juce::String& name, double bpm, int variant,
                                    double start, double end, int lane)
{
    fx::MixSongSpec spec;
    spec.name = name;
    spec.bpm = bpm;
    spec.seconds = (end - start) * 60.0 / bpm + 2.0;
    spec.musicLike = variant;
    auto& clip = f.addClip (*f.makeSong (spec), fx::beatRange (start, end), lane, juce::Range<double> { 0.0, (end - start) * 60.0 / bpm });
    clip.masterTempoOn.setValue (true, nullptr);
    return clip;
}

/** Waits until the priming thread has done what every player of the sequence asked of it, so
    that each block finds the same stretchers ready whatever the timing. */
void waitForPrimings (ClipSequencePlayer& sequence)
{
    for (size_t i = 0; i < ClipSequencePlayer::numLayers; ++i)
        sequence.getLayer (i).forEachPlayer ([] (kelvo::audio::ClipPlayer& player) {
            for (int wait = 0; wait < 20000 && player.isPriming(); ++wait)
                std::this_thread::sleep_for (std::chrono::microseconds (100));
        });
}

/** A device player on the mix with `workers` render workers, its loader passes and primings
    done before each block so that every block sees the same state. Seeks at two blocks. */
juce::AudioBuffer<float> renderScripted (fx::MixPlayerFixture& f, int workers, ClipSequencePlayer::WorkerShare& share)
{
    Player player { false };
    auto& sequence = player.getSequencePlayer();
    sequence.setRenderWorkers (workers);
    fx::preparePlayer (player, blockSize);
    player.assignMix (f.mix.get());
    sequence.stopLoader();
    player.setAutoStop (false);
    player.play();

    auto out = fx::renderPlayer (player, 620, blockSize, 2, [&] (int block) {
        if (block == 200)
            player.seekToBeat (Beats { 2.5 });
        if (block == 400)
            player.seekToBeat (Beats { 7.25 });
        sequence.loaderPass();
        waitForPrimings (sequence);
    });

    share = sequence.getWorkerShare();
    player.assignMix (nullptr);
    return out;
}
} // namespace

// Lanes whose buses switch between transitions of different kinds, stretched clips that start
// along the way, seeks back and forth: sample for sample what the device thread renders alone.
TEST (DeviceRenderWorkers, TheWorkersRenderWhatTheDeviceThreadAloneRenders)
{
    fx::MixPlayerFixture f;
    fx::addSlotKindsMix (f);
    addStretchedClip (f, "a", 126.0, 0, 1.0, 9.0, 0);
    addStretchedClip (f, "b", 114.0, 1, 3.0, 11.0, 2);
    addStretchedClip (f, "c", 123.0, 2, 5.0, 12.0, 3);

    ClipSequencePlayer::WorkerShare alone, shared;
    const auto serial = renderScripted (f, 0, alone);
    const auto parallel = renderScripted (f, 3, shared);

    ASSERT_GT (serial.getMagnitude (0, serial.getNumSamples()), 0.1f);
    EXPECT_EQ (alone.onWorkers, 0u);
    EXPECT_GT (shared.onWorkers, 0u) << "the workers took part";
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < serial.getNumSamples(); ++i)
            ASSERT_EQ (parallel.getSample (c, i), serial.getSample (c, i)) << "channel " << c << ", sample " << i;
}

// Eight stretched clips playing on: neither the device thread nor any worker allocates.
TEST (DeviceRenderWorkers, SteadyPlaybackAllocatesNothingOnTheDeviceThreadOrTheWorkers)
{
    fx::MixPlayerFixture f;
    for (int i = 0; i < 8; ++i)
        addStretchedClip (f, "song" + juce::String (i), 112.0 + 2.0 * i, i, 0.0, 40.0, i % 4);

    Player player { false };
    player.getSequencePlayer().setRenderWorkers (3);
    fx::preparePlayer (player, blockSize);
    player.assignMix (f.mix.get());
    player.setAutoStop (false);
    player.play();

    // Until every clip plays its primed stretcher, at a device's pace.
    auto allPlaying = [&player] {
        const auto& active = player.getSequencePlayer().getActiveLayers();
        return active.size() == 8 && std::none_of (active.begin(), active.end(), [] (auto* layer) {
                   return layer->clipPlayer.isAwaitingStretcher() || layer->clipPlayer.isPriming();
               });
    };
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int i = 0, playing = 0; i < 2000 && playing < 20; ++i)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        player.process (block);
        playing = allPlaying() ? playing + 1 : 0;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    ASSERT_TRUE (allPlaying());

    const auto before = player.getSequencePlayer().getWorkerShare();
    size_t allocations = 0;
    {
        const fx::GroupAllocationCounter counting (&ClipSequencePlayer::isDeviceRenderThread);
        for (int i = 0; i < 300; ++i)
        {
            juce::dsp::AudioBlock<float> block (buffer);
            player.process (block);
        }
        allocations = counting.allocations();
    }
    const auto after = player.getSequencePlayer().getWorkerShare();

    EXPECT_EQ (allocations, 0u);
    EXPECT_GT (after.onWorkers, before.onWorkers) << "the workers rendered while counted";
    EXPECT_GT (buffer.getMagnitude (0, blockSize), 0.1f);
    player.assignMix (nullptr);
}

// Every task of every run runs exactly once, on a worker or on the calling thread, which takes
// what no worker has begun: with workers that are slow to wake it does much of the work.
TEST (DeviceRenderWorkers, EveryTaskRunsOnceWhoeverTakesIt)
{
    for (const auto use : { ClipSequencePlayer::RenderPool::Use::device, ClipSequencePlayer::RenderPool::Use::offline })
    {
        ClipSequencePlayer::RenderPool pool (3, use);
        std::array<std::atomic<int>, 16> runs {};
        int wrong = 0;

        for (int round = 0; round < 2000; ++round)
        {
            for (auto& count : runs)
                count = 0;
            const auto numTasks = static_cast<size_t> (1 + round % 16);
            auto task = [&runs] (size_t i) noexcept { runs[i].fetch_add (1); };
            pool.run (numTasks, task);

            for (size_t i = 0; i < runs.size(); ++i)
                wrong += runs[i].load() != (i < numTasks ? 1 : 0) ? 1 : 0;
            // Now and then the workers fall asleep between runs.
            if (round % 100 == 0)
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }

        EXPECT_EQ (wrong, 0);
        EXPECT_GT (pool.getTasksOnCaller(), 0u);
        EXPECT_EQ (pool.getTasksOnCaller() + pool.getTasksOnWorkers(), 2000u / 16u * (16u * 17u / 2u));
    }
}
