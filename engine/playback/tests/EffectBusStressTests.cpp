// The device player's buses against the loader's effect sets while the message thread adds,
// edits and removes transitions of every slot kind and seeks.

#include "engine/mix/KindState.h"
#include "engine/playback/Player.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/MixPlayerFixtures.h"

#include <gtest/gtest.h>

using kelvo::mix::ClipSequencePlayer;
using kelvo::mix::Player;
using kelvo::units::Beats;
namespace fx = kelvo::testing;

namespace
{
// Kinds 0 to 2 give an effect state and 3 gives null, which the callers take as no effect: a new
// transition stays empty, and an edit removes slot 0 instead.
std::unique_ptr<kelvo::effect::State> slotOfKind (int kind, kelvo::core::UndoContext* undo)
{
    switch (kind % 4)
    {
        case 0: return std::make_unique<kelvo::effect::EchoState> (undo);
        case 1: return std::make_unique<kelvo::effect::TapeStopState> (undo);
        case 2: return std::make_unique<kelvo::effect::FilterState> (undo);
        default: return {};
    }
}
} // namespace

TEST (EffectBusStress, TransitionEditsMeetTheLoaderAndTheDeviceWithoutRaces)
{
    fx::MixPlayerFixture f;
    f.mix->numLanes.setValue (4, nullptr);
    const auto song = f.makeSong (fx::songOf (0.2f));
    for (int lane = 0; lane < 4; ++lane)
        f.addClip (*song, fx::beatRange (0.0, 16.0), lane);

    // The counter is static and may already hold loads from earlier tests, so only its change is
    // checked.
    const auto loadsBefore = ClipSequencePlayer::getLoadsOnDeviceRenderThread();
    Player player { false };
    auto render = std::make_unique<fx::BackgroundRenderer> (player, *f.mix, 128, std::chrono::microseconds (200));

    // A fixed seed repeats the same draws on each run; the timing between threads still varies.
    juce::Random random (11);
    auto& undo = f.mix->undoContext;
    for (int step = 0; step < 300; ++step)
    {
        const auto& blocks = f.mix->effectBlocks.getBlocks();
        const auto anyBlock = [&]() -> kelvo::mix::ClipTransition* {
            // The empty check comes first because `nextInt` needs a maximum above zero.
            return blocks.empty() ? nullptr : blocks[static_cast<size_t> (random.nextInt (static_cast<int> (blocks.size())))].get();
        };

        switch (step % 5)
        {
            case 0: player.seekToBeat (Beats { random.nextDouble() * 12.0 }); break;
            case 1:
                if (blocks.size() < 12)
                {
                    const auto start = random.nextDouble() * 14.0;
                    if (auto* added = f.addTransition (fx::beatRange (start, start + 0.5 + random.nextDouble() * 2.0), random.nextInt (4)))
                        if (auto slot = slotOfKind (random.nextInt (4), &undo))
                            added->addSlotEffect (0, std::move (slot));
                }
                break;
            case 2:
                // Removing only above three blocks, and adding only below twelve, keeps edits
                // supplied with transitions and means `anyBlock` cannot return null here.
                if (blocks.size() > 3)
                    f.mix->effectBlocks.removeBlock (*anyBlock());
                break;
            case 3:
                if (auto* block = anyBlock())
                {
                    if (auto slot = slotOfKind (random.nextInt (4), &undo))
                        block->swapEffect (static_cast<size_t> (random.nextInt (2)), slot);
                    else
                        block->removeSlotEffect (0);
                }
                break;
            // Steps 4, 14, 24 stop and steps 9, 19, 29 play, so edits and seeks meet both a
            // stopped and a playing player.
            default: step % 10 == 4 ? player.stop() : player.play(); break;
        }
        fx::pumpMessages (1);
    }

    // The renderer uses the player, so it has to go before the mix is taken away.
    render.reset();
    player.assignMix (nullptr);
    EXPECT_EQ (ClipSequencePlayer::getLoadsOnDeviceRenderThread(), loadsBefore);
}
