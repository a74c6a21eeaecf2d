// A render thread runs a whole transition's processors under its effects mutex, as the mix
// player does, while the message thread edits the transition's effects. Meant to run clean
// under ThreadSanitizer.
#include "engine/playback/tests/EffectProcessorHarness.h"

#include "engine/mix/EffectSpecs.h"
#include "engine/mix/ClipTransition.h"
#include "engine/mix/CrossoverRamp.h"
#include "engine/mix/KindState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kelvo::effect
{
namespace
{
using namespace testing;
using units::Beats;

// Minimal link that ClipTransition needs to be built without a mix. It owns the lock it hands out
// by reference, so the stub has to outlive the transition.
struct MixStub : mix::ClipTransition::MixLink
{
    juce::ReadWriteLock& getMixLock() override { return lock; }
    void notifyPlayRangesChanged() override {}
    juce::ReadWriteLock lock;
};

/** The processors of one transition, built, bound, prepared and reset on the message thread. */
struct TransitionProcessors
{
    // Follows the order of BlockRenderer::start(): load the state, prepare, then reset. The reset
    // uses an empty range at beat 0 and 120 BPM, and it happens before any other thread exists, so
    // no lock is taken.
    explicit TransitionProcessors (mix::ClipTransition& t, const juce::dsp::ProcessSpec& spec) : transition (t)
    {
        for (auto* state : transition.allEffectStates())
        {
            auto processor = state->buildProcessor();
            processor->loadState (*state);
            processor->prepare (spec);
            processor->reset ({ Beats { 0.0 }, Beats { 0.0 }, units::Tempo { 120.0 } });
            // The stem effect gets its own chain because it is rendered on the eight stem
            // channels, while the other effects run on the stereo group.
            const auto isStems = state == transition.getStemEffect();
            (isStems ? stemChain : chain).push_back ({ processor.get(), state });
            // Moving the unique_ptr leaves the processor at the same address, so the raw pointer
            // stored in the chain above stays valid, even when this vector grows.
            processors.push_back (std::move (processor));
        }
    }

    mix::ClipTransition& transition;
    std::vector<std::unique_ptr<Processor>> processors;
    // Neither chain owns anything: the processors belong to the vector above and the states to the
    // transition. An effect removed from the transition while a chain is in use would leave a
    // dangling state pointer.
    std::vector<std::pair<Processor*, const State*>> chain, stemChain;
};

TEST (EffectProcessorConcurrency, RenderingMeetsEditsOfValuesTypeBypassPointsAndAssignments)
{
    MixStub mix;
    mix::ClipTransition transition (juce::ValueTree ("Transition"), nullptr, 0, 0, { Beats { 0.0 }, Beats { 16.0 } }, mix);
    // The effects are added before the chains are built, since the chains list the states once.
    // The edits below change states but never add or remove one.
    ASSERT_TRUE (transition.addSlotEffect (0, std::make_unique<FilterState> (nullptr)));
    ASSERT_TRUE (transition.addSlotEffect (1, std::make_unique<EchoState> (nullptr)));
    ASSERT_TRUE (transition.addSlotEffect (2, std::make_unique<NoiseState> (nullptr)));
    transition.addStemEffect (std::make_unique<StemsState> (nullptr));

    constexpr int channels = 2, blockSize = 256;
    TransitionProcessors processors (transition, { 44100.0, blockSize, channels });

    std::atomic<bool> stop { false };
    std::atomic<int> blocksRendered { 0 };
    std::atomic<bool> finite { true };

    // The lambda captures locals by reference, so the thread must be joined before the test
    // returns. For that reason no ASSERT, which returns early, appears between here and the join.
    std::thread renderThread ([&]
    {
        juce::ScopedNoDenormals noDenormals;
        BlockRenderer renderer (44100.0, blockSize);
        // Channels 0 and 1 hold the stereo group, channels 2 to 9 four stereo stems.
        juce::AudioBuffer<float> bus (5 * channels, blockSize);
        auto input = makeNoise (5 * channels, blockSize, 0.2f);
        while (! stop.load())
        {
            // Rendering works in place, so the input is copied in afresh for each block; otherwise
            // effects would pile up on their own output.
            for (int c = 0; c < bus.getNumChannels(); ++c)
                bus.copyFrom (c, 0, input, c, 0, blockSize);
            // These buffers only refer to the channels of the bus and copy no samples.
            juce::AudioBuffer<float> stems (bus.getArrayOfWritePointers() + channels, 4 * channels, blockSize);
            juce::AudioBuffer<float> group0 (bus.getArrayOfWritePointers(), channels, blockSize);

            const auto start = renderer.position;
            renderer.render (stems, processors.stemChain, &transition.effectsMutex);
            // render() advances the position, by about 0.0116 beats for 256 samples at 120 BPM.
            // Rewinding makes the group cover the same beats as the stems.
            renderer.position = start;
            renderer.render (group0, processors.chain, &transition.effectsMutex);
            if (! allFinite (group0))
                finite = false;

            // Loop over the transition's range.
            if (renderer.position > Beats { 16.0 })
                renderer.position = Beats { 0.0 };
            ++blocksRendered;
        }
    });

    // The message thread edits for a while, with the render thread running throughout.
    juce::Random random (42);
    // Runs until 1.5 seconds have passed and 200 rounds are done, whichever comes last.
    const auto until = juce::Time::getMillisecondCounter() + 1500;
    for (int round = 0; juce::Time::getMillisecondCounter() < until || round < 200; ++round)
    {
        for (auto* state : transition.allEffectStates())
        {
            auto& editable = const_cast<State&> (*state);
            const auto& spec = editable.effectSpec();

            for (size_t p = 0; p < editable.getNumParameters(); ++p)
            {
                const auto& parameter = spec.parameters[p];
                editable.getParameter (p).currentValue.setValue (parameter.valueFromNormalised (random.nextFloat()), nullptr);
            }

            auto& automations = editable.getAutomationList();
            for (size_t a = 0; a < automations.size(); ++a)
            {
                auto& automation = automations.getAutomation (a);
                // One draw in four assigns, one unassigns and the other two add a point, which
                // needs a ramp to exist.
                switch (random.nextInt (4))
                {
                    case 0: automation.assign(); break;
                    case 1: automation.unassign(); break;
                    default:
                        if (auto* ramp = automation.getRamp())
                            ramp->addPoint ({ Beats { random.nextDouble() * 16.0 }, random.nextFloat() });
                        break;
                }
            }

            if (state != &transition.getVolumeEffect() && state != &transition.getEQEffect() && state != &transition.getColorFilterEffect())
                editable.bypass.setValue (random.nextInt (3) == 0, nullptr);
        }

        // Overrides the random value set above, so the type steps through 0, 1, 2 and changes in
        // each round.
        if (auto* filterState = transition.getSlotEffect (0))
            filterState->getParameter (filter::type().index).currentValue.setValue (static_cast<float> (round % 3), nullptr);
    }

    // The flag ends the loop after the current block. Reading the counters after the join gives
    // their final values.
    stop = true;
    renderThread.join();
    EXPECT_GT (blocksRendered.load(), 10);
    EXPECT_TRUE (finite.load());
}
} // namespace
} // namespace kelvo::effect
