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
    for (int i = 0; i < 8; ++i)
        f.addClip (*song, fx::beatRange (i * 2.0, i * 2.0 + 3.0), i % 4);
    f.addTransition (fx::beatRange (2.0, 6.0), 1);

    const auto loadsBefore = ClipSequencePlayer::getLoadsOnDeviceRenderThread();
    Player player { false };
    auto render = std::make_unique<fx::BackgroundRenderer> (player, *f.mix, 128, std::chrono::microseconds (300));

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
            case 4:
                if (sequence.size() > 4)
                    f.mix->removeClip (0, false, true);
                else
                    f.addClip (*song, fx::beatRange (random.nextDouble() * 16.0, 20.0), random.nextInt (4));
                break;
            default: step % 12 == 5 ? player.stop() : player.play(); break;
        }
        fx::pumpMessages (1);
    }

    render.reset();
    player.assignMix (nullptr);
    EXPECT_EQ (ClipSequencePlayer::getLoadsOnDeviceRenderThread(), loadsBefore);
}
