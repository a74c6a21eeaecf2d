/*
 * Sets a thread that renders against the thread that edits, then checks that no clip was loaded on
 * the render thread. Both tests take the same path: build a mix, read the load counter, start the
 * renderer, run a fixed number of edit steps with message pumping between them, and take the
 * renderer down before the mix. The loops hold no expectations of their own, so a race there shows
 * as a crash or in a thread checker.
 */
#include "engine/playback/Player.h"

#include "engine/testing/MessagePump.h"
#include "engine/testing/MixPlayerFixtures.h"

#include <gtest/gtest.h>


using kelvo::mix::ClipSequencePlayer;
using kelvo::mix::Player;
using kelvo::units::Beats;
namespace fx = kelvo::testing;

// A render thread plays the device player while the loader runs and the message thread plays,
// seeks, moves and removes clips, toggles master tempo and edits tempos.
TEST (MixPlayerStress, RenderingMeetsEditsAndTheLoaderWithoutRaces)
{
    fx::MixPlayerFixture f;
    const auto song = f.makeSong (fx::songOf (0.25f, "a"));
    // Clip i covers beats 2i to 2i + 3, so neighbours overlap by one beat (0 to 3, then 2 to 5).
    // The last one ends at beat 17, beyond the furthest seek.
    for (int i = 0; i < 8; ++i)
        f.addClip (*song, fx::beatRange (i * 2.0, i * 2.0 + 3.0), i % 4);
    f.addTransition (fx::beatRange (2.0, 6.0), 1);

    // The counter is static and may already hold loads from an earlier test in the same process,
    // so the test compares it with this starting value instead of zero.
    const auto loadsBefore = ClipSequencePlayer::getLoadsOnDeviceRenderThread();
    Player player { false };
    auto render = std::make_unique<fx::BackgroundRenderer> (player, *f.mix, 128, std::chrono::microseconds (300));

    // The fixed seed repeats the same edits on each run; only the interleaving of the threads
    // varies.
    juce::Random random (3);
    for (int step = 0; step < 300; ++step)
    {
        auto& sequence = f.mix->clipSequence;
        switch (step % 6)
        {
            case 0: player.seekToBeat (Beats { random.nextDouble() * 16.0 }); break;
            case 1:
                if (sequence.size() > 0)
                    sequence.getClip (static_cast<size_t> (random.nextInt (static_cast<int> (sequence.size())))).moveRangeOnMix (Beats { random.nextDouble() * 16.0 });
                break;
            case 2:
                if (sequence.size() > 0)
                {
                    auto& clip = sequence.getClip (0);
                    clip.masterTempoOn.setValue (! clip.masterTempoOn.get(), nullptr);
                }
                break;
            case 3: f.mix->timeline.addTempoTarget (Beats { random.nextDouble() * 16.0 }, kelvo::units::Tempo { 100.0 + random.nextDouble() * 40.0 }, step % 2 == 0); break;
            // Removes clips from eight down to four, then alternates between adding a fifth and
            // removing one, so the sequence changes size without running empty.
            case 4:
                if (sequence.size() > 4)
                    f.mix->removeClip (0, false, true);
                else
                    f.addClip (*song, fx::beatRange (random.nextDouble() * 16.0, 20.0), random.nextInt (4));
                break;
            // Steps 5, 17, 29 stop and steps 11, 23, 35 play, so the edits before step 11 meet a
            // player that has not started.
            default: step % 12 == 5 ? player.stop() : player.play(); break;
        }
        fx::pumpMessages (1);
    }

    // The renderer goes first, so that no block is being rendered while the mix is taken from the
    // player.
    render.reset();
    player.assignMix (nullptr);
    EXPECT_EQ (ClipSequencePlayer::getLoadsOnDeviceRenderThread(), loadsBefore);
}

// Eight stretched clips rendered through the device's worker set while the loader loads and
// primes them, and the message thread seeks, plays and stops, moves clips, toggles their
// master tempo and changes their gain.
TEST (MixPlayerStress, EightStretchedClipsOnTheWorkersMeetTheLoaderAndEdits)
{
    fx::MixPlayerFixture f;
    for (int i = 0; i < 8; ++i)
    {
        fx::MixSongSpec spec;
        spec.name = "song" + juce::String (i);
        spec.bpm = 112.0 + 2.0 * i;
        spec.seconds = 8.0;
        spec.musicLike = i;
        // Starts run from beat 0 to 3.5 and each clip lasts 12 beats, so all eight sound together
        // from beat 3.5 to 12 until the edits move them.
        const auto start = 0.5 * i;
        f.addClip (*f.makeSong (spec), fx::beatRange (start, start + 12.0), i % 4, juce::Range<double> { 0.0, 6.0 })
            .masterTempoOn.setValue (true, nullptr);
    }
    f.addTransition (fx::beatRange (2.0, 6.0), 1);

    const auto loadsBefore = ClipSequencePlayer::getLoadsOnDeviceRenderThread();
    Player player { false };
    player.getSequencePlayer().setRenderWorkers (3);
    auto render = std::make_unique<fx::BackgroundRenderer> (player, *f.mix, 128, std::chrono::microseconds (300));

    juce::Random random (5);
    for (int step = 0; step < 240; ++step)
    {
        auto& sequence = f.mix->clipSequence;
        // Needs no check for an empty sequence: this loop moves clips but removes none.
        auto& clip = sequence.getClip (static_cast<size_t> (random.nextInt (static_cast<int> (sequence.size()))));
        switch (step % 6)
        {
            case 0: player.seekToBeat (Beats { random.nextDouble() * 14.0 }); break;
            case 1: clip.moveRangeOnMix (Beats { random.nextDouble() * 6.0 }); break;
            case 2: clip.masterTempoOn.setValue (! clip.masterTempoOn.get(), nullptr); break;
            case 3: clip.gain.setValue (static_cast<float> (-random.nextDouble() * 12.0), nullptr); break;
            // Step 4 stops, step 5 plays again and step 10 plays once more, so each stop lasts a
            // single step.
            case 4: step % 12 == 4 ? player.stop() : player.play(); break;
            default: player.play(); break;
        }
        fx::pumpMessages (2);
    }

    render.reset();
    // Without this check the test could pass with the workers idle and the render thread doing
    // everything.
    EXPECT_GT (player.getSequencePlayer().getWorkerShare().onWorkers, 0u);
    player.assignMix (nullptr);
    EXPECT_EQ (ClipSequencePlayer::getLoadsOnDeviceRenderThread(), loadsBefore);
}
