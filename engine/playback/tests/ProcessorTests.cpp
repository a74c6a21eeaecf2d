// What every effect processor shares: the kind its state builds, bypass, no allocation while
// rendering, and finite output at any device rate, channel count or tempo.
#include "engine/playback/tests/EffectProcessorHarness.h"

#include "engine/mix/EffectSpecs.h"
#include "engine/mix/KindState.h"
#include "engine/playback/ColorFilterProcessor.h"
#include "engine/playback/EQProcessor.h"
#include "engine/playback/EchoProcessor.h"
#include "engine/playback/FilterProcessor.h"
#include "engine/playback/NoiseProcessor.h"
#include "engine/playback/ReverbProcessor.h"
#include "engine/playback/StemsProcessor.h"
#include "engine/playback/TapeStopProcessor.h"
#include "engine/playback/VolumeProcessor.h"

#include <gtest/gtest.h>

namespace kelvo::effect
{
namespace
{
using namespace testing;

// One row of the table that the tests loop over. `name` is more than a label: it has to equal the
// `uniqueId` of the state's effect spec, and two tests compare with "stems" to choose the number
// of channels.
struct Kind
{
    const char* name;
    std::function<std::unique_ptr<State>()> makeState;
    std::function<bool (const Processor&)> isItsProcessor;
};

// Ties a state type to the processor type it should build. The `dynamic_cast` tests the object's
// real type, so a state that builds another kind's processor is caught even though both are handed
// over as `Processor`.
template <typename S, typename P>
Kind kind (const char* name)
{
    return { name, [] { return std::make_unique<S> (nullptr); },
             [] (const Processor& processor) { return dynamic_cast<const P*> (&processor) != nullptr; } };
}

// A new effect needs a row here to be covered by the tests that loop over all kinds. The table is
// built once, on the first call.
const std::vector<Kind>& allKinds()
{
    static const std::vector<Kind> kinds {
        kind<VolumeState, VolumeProcessor> ("volume"),
        kind<EQState, EQProcessor> ("eq"),
        kind<StemsState, StemsProcessor> ("stems"),
        kind<ColorFilterState, ColorFilterProcessor> ("colorfilter"),
        kind<FilterState, FilterProcessor> ("filter"),
        kind<TapeStopState, TapeStopProcessor> ("tapestop"),
        kind<EchoState, EchoProcessor> ("echo"),
        kind<NoiseState, NoiseProcessor> ("noise"),
        kind<ReverbState, ReverbProcessor> ("reverb"),
    };
    return kinds;
}

/** Gives every automatable parameter of `state` a ramp that moves all through the render, so
    that every processor runs its per-sample path as well as its block path. */
void automateEverything (State& state)
{
    // The values reach both ends of the range, 0.0 and 1.0, and hold at 0.9 between positions 0.5
    // and 0.75, so a render meets rising, falling and flat stretches.
    for (size_t i = 0; i < state.getAutomationList().size(); ++i)
        storePoints (state, i, { { 0.0, 0.1 }, { 0.5, 0.9 }, { 0.75, 0.9 }, { 1.0, 0.0 }, { 1.5, 1.0 }, { 2.0, 0.5 } });
}

TEST (Processor, EveryStateBuildsItsOwnKindArmedAndUnbound)
{
    for (const auto& k : allKinds())
    {
        SCOPED_TRACE (k.name);
        const auto state = k.makeState();
        EXPECT_EQ (state->effectSpec().uniqueId, juce::String (k.name));
        const auto processor = state->buildProcessor();
        ASSERT_NE (processor, nullptr);
        EXPECT_TRUE (k.isItsProcessor (*processor));
        // A fresh processor must not start with a reset waiting; the last test shows that a
        // pending one is carried out by the next render.
        EXPECT_FALSE (processor->pendingReset.load());
    }
}

TEST (Processor, BypassLeavesTheBlockBitIdentical)
{
    for (const auto& k : allKinds())
    {
        SCOPED_TRACE (k.name);
        auto state = k.makeState();
        automateEverything (*state);
        // Bypass is on before the processor is built, so the whole buffer has to match from its
        // first frame. The automation is there so that a processor that ignored bypass would have
        // changing parameters to apply.
        state->bypass.setValue (true, nullptr);
        auto processor = state->buildProcessor();
        BlockRenderer renderer (44100.0, 512);
        renderer.start (*processor, *state, 2);

        // Stems take four times the channels of the other kinds, so a stereo render needs 8 here.
        // The untouched `input` is kept for the comparison because rendering works in place.
        const auto input = makeNoise (state->effectSpec().uniqueId == "stems" ? 8 : 2, 44100);
        auto buffer = input;
        renderer.render (buffer, *processor, *state);
        EXPECT_TRUE (identical (buffer, input));
    }
}

TEST (Processor, RenderingAllocatesNothing)
{
    for (const auto& k : allKinds())
    {
        for (auto automated : { false, true })
        {
            SCOPED_TRACE (juce::String (k.name) + (automated ? ", automated" : ", steady"));
            auto state = k.makeState();
            if (automated)
                automateEverything (*state);
            auto processor = state->buildProcessor();
            BlockRenderer renderer (48000.0, 480);
            renderer.start (*processor, *state, 2);

            auto buffer = makeNoise (8, 48000 * 2);
            // The chain, the noise and the block are all made before the counter starts, since
            // building a vector or a buffer allocates and would be counted against the processor.
            std::vector<std::pair<Processor*, const State*>> chain { { processor.get(), state.get() } };
            juce::dsp::AudioBlock<float> block (buffer);

            ScopedAllocationCounter allocations;
            renderer.render (buffer, chain);
            // Reset and the bypassed path also run on the render path, so they are held to the
            // same rule while the counter is still active.
            processor->reset (renderer.progressFor (480));
            processor->processBypassed (block, renderer.progressFor (480), *state);
            EXPECT_EQ (allocations.count(), 0u);
        }
    }
}

TEST (Processor, OutputStaysFiniteAtAnyRateChannelCountAndTempo)
{
    const double sampleRates[] = { 8000.0, 22050.0, 32000.0, 44100.0, 48000.0, 96000.0, 192000.0 };
    const int channelCounts[] = { 1, 2, 6 };
    const double tempos[] = { 60.0, 128.0, 200.0 };

    // Nine kinds, seven rates, three channel counts and three tempos make 567 renders. The
    // `ASSERT` checks end the test at the first bad one, and the trace names its combination.
    for (const auto& k : allKinds())
        for (auto sampleRate : sampleRates)
            for (auto channels : channelCounts)
                for (auto tempo : tempos)
                {
                    SCOPED_TRACE (juce::String (k.name) + " at " + juce::String (sampleRate) + " Hz, "
                                  + juce::String (channels) + " channels, " + juce::String (tempo) + " BPM");
                    auto state = k.makeState();
                    automateEverything (*state);
                    auto processor = state->buildProcessor();
                    BlockRenderer renderer (sampleRate, 256, units::Tempo { tempo });
                    renderer.start (*processor, *state, channels);

                    // One second: the automation runs over its two beats at every tempo here.
                    const auto numChannels = k.name == std::string ("stems") ? 4 * channels : channels;
                    auto buffer = makeNoise (numChannels, static_cast<int> (sampleRate));
                    renderer.render (buffer, *processor, *state);
                    ASSERT_TRUE (allFinite (buffer));
                    // Feedback that runs away can grow for a long time and still be finite, so the
                    // peak is bounded as well. The limit of 20 leaves ample room for effects that
                    // boost.
                    ASSERT_LT (peak (buffer), 20.0f);
                }
}

TEST (Processor, APendingResetRunsBeforeTheNextBlockOnly)
{
    TapeStopState state (nullptr);
    auto processor = state.buildProcessor();
    BlockRenderer renderer (44100.0, 512);
    renderer.start (*processor, state, 2);

    // Fill the line while stopped, then ask for a reset: the next block starts from live audio.
    state.getParameter (tapestop::speed().index).currentValue.setValue (0.0f, nullptr);
    auto held = makeNoise (2, 4096);
    // Eight blocks at speed 0 leave the processor with old audio and a stopped speed, the state
    // that the reset has to clear.
    renderer.render (held, *processor, state);

    state.getParameter (tapestop::speed().index).currentValue.setValue (1.0f, nullptr);
    // The speed is already back at 1 when the flag is raised, so the reset finds the new value and
    // jumps to it. Without the reset the output would still carry the stopped state and differ
    // from the input.
    processor->pendingReset = true;
    const auto input = makeNoise (2, 1024, 0.5f, 7);
    auto buffer = input;
    renderer.render (buffer, *processor, state);
    // The render clears the flag itself, so one request leads to one reset. The 1024 frames span
    // two blocks, and both must equal the input.
    EXPECT_FALSE (processor->pendingReset.load());
    EXPECT_TRUE (identical (buffer, input)) << "the reset cleared the read offsets and jumped to speed 1";
}
} // namespace
} // namespace kelvo::effect
