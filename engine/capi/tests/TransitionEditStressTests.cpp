#include "engine/capi/tests/Collector.h"
#include "engine/capi/tests/FakeRuntime.h"

#include "engine/capi/kelvo_clip_transition.h"
#include "engine/capi/kelvo_mix.h"

#include "engine/mix/ClipTransition.h"
#include "engine/mix/CrossoverRamp.h"
#include "engine/mix/KindState.h"
#include "engine/mix/Mix.h"
#include "engine/mix/MixIdentifiers.h"
#include "engine/playback/Player.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/MixPlayerFixtures.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace kelvo::testing
{
namespace
{
using units::Beats;

mix::ClipTransition& transitionOf (MixClipTransitionHandle handle) { return *reinterpret_cast<mix::ClipTransition*> (handle); }
TransitionEffectHandle effectHandle (effect::State* effect) { return reinterpret_cast<TransitionEffectHandle> (effect); }

class TransitionEditStress : public FakeRuntimeEngineTest
{
protected:
    MixPlayerFixture f;
    juce::Random random { 15 };

    MixHandle mixHandle() { return reinterpret_cast<MixHandle> (f.mix.get()); }

    /** An effect of a slot kind, for the mix's undo history. */
    effect::State* randomSlotEffect()
    {
        auto* context = &f.mix->undoContext;
        switch (random.nextInt (4))
        {
            case 0: return new effect::EchoState (context);
            case 1: return new effect::FilterState (context);
            case 2: return new effect::ReverbState (context);
            default: return new effect::TapeStopState (context);
        }
    }

    /** Moves one point of one assigned ramp of the transition, as a drag in the editor does. */
    void dragPoint (MixClipTransitionHandle transition)
    {
        const auto effects = transitionOf (transition).allEffectStates();
        auto* effect = effects[static_cast<size_t> (random.nextInt (static_cast<int> (effects.size())))];
        auto& automations = effect->getAutomationList();
        if (automations.size() == 0)
            return;
        auto* ramp = automations.getAutomation (static_cast<size_t> (random.nextInt (static_cast<int> (automations.size())))).getRamp();
        if (ramp == nullptr || ramp->getState().getNumChildren() == 0)
            return;
        auto point = ramp->getState().getChild (random.nextInt (ramp->getState().getNumChildren()));
        const auto range = mixClipTransition_rangeOnMix (transition);
        point.setProperty (mix::ids::position, range.start + random.nextDouble() * (range.end - range.start),
                           core::effectiveUndoManager (ramp->getUndoContext()));
    }
};

// The UI thread drags points, moves, scales and trims transitions, picks curves and undoes
// through the C interface while a player renders the mix, and a collector thread frees pasted
// transitions whose slot effects the UI thread swapped.
TEST_F (TransitionEditStress, RenderingAndCollectedPastesMeetTransitionEditsWithoutRaces)
{
    const auto song = f.makeSong();
    f.addClip (*song, { Beats { 0.0 }, Beats { 64.0 } }, 0);

    for (int i = 0; i < 3; ++i)
    {
        auto* transition = mixClipTransition_build (0, 0, mixHandle(), i * 16.0, i * 16.0 + 8.0);
        mixClipTransition_addSlotEffect (transition, 0, effectHandle (new effect::EchoState (&f.mix->undoContext)));
        auto& level = *transitionOf (transition).getVolumeEffect().getAutomationList().getAutomation (0).getRamp();
        for (int p = 0; p < 8; ++p)
            level.addPoint ({ Beats { i * 16.0 + p }, p / 8.0f });
        mix_addEffectBlock (mixHandle(), transition);
    }
    ASSERT_EQ (mix_nrOfEffectBlocks (mixHandle()), 3);
    // Undo in the loop reaches back to the loop's own steps only.
    f.mix->undoContext.undoManager.clearUndoHistory();

    auto collector = std::make_unique<Collector>();
    mix::Player player { false };
    auto render = std::make_unique<BackgroundRenderer> (player, *f.mix, 128, std::chrono::microseconds (300));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (3);
    int pasted = 0;

    for (int i = 0; i < 3000 && std::chrono::steady_clock::now() < deadline; ++i)
    {
        mix_beginNewTransaction (mixHandle(), "Stress");
        const auto count = mix_nrOfEffectBlocks (mixHandle());
        auto* transition = count > 0 ? mix_effectBlock (mixHandle(), random.nextInt (static_cast<int> (count))) : nullptr;
        if (transition == nullptr)
            continue;

        switch (i % 8)
        {
            case 0: dragPoint (transition); break;
            case 1: mixClipTransition_moveRangeOnMix (transition, random.nextDouble() * 48.0); break;
            case 2: mixClipTransition_scale (transition, 2.0 + random.nextDouble() * 14.0); break;
            case 3:
            {
                const auto range = mixClipTransition_rangeOnMix (transition);
                mixClipTransition_trimAutomationsTo (transition, { range.start + 1.0, range.end - 1.0 });
                break;
            }
            case 4:
                // A slot swap on a rendered transition: the bus must never install processors
                // prepared for the effect it replaced, even when the new one reuses its address.
                mixClipTransition_addSlotEffect (transition, 0, effectHandle (randomSlotEffect()));
                if (random.nextBool())
                    mixClipTransition_removeSlotEffect (transition, 0);
                mixClipTransition_setEditedAutomation (transition, mixClipTransition_getEditedAutomation (transition));
                break;
            case 5:
                if (random.nextBool())
                    mix_undo (mixHandle());
                else
                    mix_redo (mixHandle());
                break;
            case 6:
            {
                auto* paste = mixClipTransition_fromStateXml (takeText (mixClipTransition_stateXml (transition)).c_str(), mixHandle());
                mixClipTransition_moveRangeOnMix (paste, random.nextDouble() * 48.0);
                mixClipTransition_addSlotEffect (paste, 1, effectHandle (randomSlotEffect()));
                mixClipTransition_removeSlotEffect (paste, 0);
                mixClipTransition_scale (paste, 4.0);
                collector->hand ([paste] { mixClipTransition_free (paste); });
                ++pasted;
                break;
            }
            default:
                mixClipTransition_setRangeOnMix (transition, { random.nextDouble() * 48.0, 8.0 + random.nextDouble() * 48.0 });
                break;
        }

        runtime.drain();
        pumpMessages (1);
    }

    collector.reset();
    render.reset();
    player.assignMix (nullptr);

    // The collector's frees were posted here: run them, then nothing is left waiting.
    runtime.drain();
    EXPECT_GT (pasted, 0);
    EXPECT_EQ (runtime.drain(), 0);
}

// A renderer reading the range while the UI thread moves a transition of 8 beats back and
// forth sees both ends of one move, never a new start with an old end.
TEST_F (TransitionEditStress, RenderRangeEndsComeFromOneWrite)
{
    auto* handle = mixClipTransition_build (0, 0, mixHandle(), 0.0, 8.0);
    auto& transition = transitionOf (handle);
    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 }, reads { 0 };

    std::thread reader ([&] {
        while (! done.load())
        {
            const auto range = transition.getRangeOnMixForRendering();
            if (range.getLength() != Beats { 8.0 })
                ++torn;
            ++reads;
        }
    });

    for (int i = 0; i < 20000 || reads.load() < 1000; ++i)
        mixClipTransition_moveRangeOnMix (handle, (i % 2) * 1000.0 + i % 7);

    done = true;
    reader.join();
    EXPECT_EQ (torn.load(), 0);
    mixClipTransition_free (handle);
}
} // namespace
} // namespace kelvo::testing
