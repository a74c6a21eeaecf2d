/*
 * Checks the colour filter and the filter effect, both through the settings of their underlying
 * state variable filter and through the sound they render. Most tests set parameters on a fixture,
 * call start() to bind and prepare the processor, render a buffer in place and then inspect either
 * the filter or the samples. Parameters meant to hold from the first sample are set before
 * start(), while changes during playback are made between two render() calls. Low device rates are
 * covered because filter corners can then lie above half the sample rate.
 */
#include "engine/playback/tests/EffectProcessorHarness.h"

#include "engine/mix/EffectSpecs.h"
#include "engine/mix/KindState.h"
#include "engine/playback/ColorFilterProcessor.h"
#include "engine/playback/FilterProcessor.h"

#include <gtest/gtest.h>

namespace kelvo::effect
{
namespace
{
using namespace testing;
using Type = juce::dsp::StateVariableTPTFilterType;

TEST (ColorFilterProcessor, TheKnobSetsTypeCornerResonanceAndDryAmount)
{
    // The lower half of the knob expects a low-pass at 100 * 200^(2k) Hz with resonance 1 + 3k,
    // the upper half a high-pass at 15 * 600^(2k - 1) Hz with resonance 1 + 3(k - 0.5). The dry
    // amount falls from 1 at the centre to 0 at a distance of 0.02. Knob 0.3 thus gives 100 *
    // 200^0.6 Hz, resonance 1.9 and no dry signal.
    struct Case { float knob; Type type; float cutoff; float cutoffTolerance; float resonance; float dry; };
    const Case cases[] = {
        { 0.5f, Type::lowpass, 20000.0f, 1.0f, 2.5f, 1.0f },
        { 0.49f, Type::lowpass, 17990.0f, 40.0f, 2.47f, 0.5f },
        { 0.48f, Type::lowpass, 100.0f * std::pow (200.0f, 0.96f), 40.0f, 2.44f, 0.0f },
        { 0.3f, Type::lowpass, 100.0f * std::pow (200.0f, 0.6f), 40.0f, 1.9f, 0.0f },
        { 0.0f, Type::lowpass, 100.0f, 0.01f, 1.0f, 0.0f },
        { 0.51f, Type::highpass, 15.0f * std::pow (600.0f, 0.02f), 0.1f, 1.03f, 0.5f },
        { 0.52f, Type::highpass, 15.0f * std::pow (600.0f, 0.04f), 0.1f, 1.06f, 0.0f },
        { 1.0f, Type::highpass, 9000.0f, 0.5f, 2.5f, 0.0f },
    };

    // One processor runs through the cases in turn, so each call must replace what the previous
    // knob position set.
    ColorFilterProcessor processor;
    processor.prepare ({ 44100.0, 512, 2 });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.knob);
        processor.setParameters (c.knob);
        EXPECT_EQ (processor.getFilter().getType(), c.type);
        EXPECT_NEAR (processor.getFilter().getCutoffFrequency(), c.cutoff, c.cutoffTolerance);
        EXPECT_NEAR (processor.getFilter().getResonance(), c.resonance, 1.0e-4f);
        EXPECT_NEAR (processor.getDryAmount(), c.dry, 1.0e-4f);
    }
}

TEST (ColorFilterProcessor, TheCentrePassesTheInput)
{
    ProcessorFixture<ColorFilterState> fixture;
    fixture.start(); // "color" 0.5
    const auto input = makeNoise (2, 8192);
    // A copy is kept because render() overwrites its buffer.
    auto buffer = input;
    fixture.render (buffer);
    // Holds although the filter is a 20 kHz low-pass here, because the dry amount is 1 at the
    // centre.
    EXPECT_LE (maxDifference (buffer, input), 1.0e-6f);
}

TEST (ColorFilterProcessor, LowAndHighSettingsFilterTheSignal)
{
    // Builds a new fixture for each measurement, so no filter memory carries over from one
    // frequency to the next.
    const auto gainFor = [] (float knob, double frequency)
    {
        ProcessorFixture<ColorFilterState> fixture;
        fixture.set (colorfilter::color(), knob);
        fixture.start();
        return gainIndB ([&] (auto& buffer) { fixture.render (buffer); }, frequency, 44100.0);
    };

    EXPECT_LT (gainFor (0.1f, 5000.0), -30.0f) << "low-pass near 170 Hz";
    EXPECT_NEAR (gainFor (0.1f, 60.0), 0.0f, 1.5f);
    EXPECT_LT (gainFor (0.9f, 200.0), -20.0f) << "high-pass near 2.4 kHz";
    EXPECT_NEAR (gainFor (0.9f, 15000.0), 0.0f, 1.5f);
}

TEST (ColorFilterProcessor, StaysFiniteAtLowDeviceRates)
{
    // At 32 and 22.05 kHz the open low-pass at the centre (20 kHz) lies above the Nyquist
    // frequency; unlimited, its coefficient turns negative and the output goes to NaN.
    for (auto sampleRate : { 32000.0, 22050.0, 8000.0 })
    {
        // Knob 0.49 puts the low-pass near 18 kHz, above half of each of these rates. Knob 1 puts
        // the high-pass at 9 kHz, which exceeds half the rate only at 8000 Hz.
        for (auto knob : { 0.5f, 0.49f, 1.0f })
        {
            SCOPED_TRACE (juce::String (sampleRate) + " Hz, knob " + juce::String (knob));
            ProcessorFixture<ColorFilterState> fixture (sampleRate);
            fixture.set (colorfilter::color(), knob);
            fixture.start();
            // Ten seconds of noise give a slowly growing instability time to show.
            auto buffer = makeNoise (2, static_cast<int> (10.0 * sampleRate));
            fixture.render (buffer);
            EXPECT_TRUE (allFinite (buffer));
            EXPECT_LT (peak (buffer), 4.0f);
        }
    }
}

TEST (ColorFilterProcessor, ASweepAcrossTheCentreStaysContinuous)
{
    ProcessorFixture<ColorFilterState> fixture;
    // Four beats at 120 BPM last 2 seconds, exactly the length of the buffer below, so the knob
    // crosses the centre halfway through, after 44100 samples.
    storePoints (fixture.state, 0, { { 0.0, 0.0 }, { 4.0, 1.0 } });
    fixture.start();
    auto buffer = makeSine (2, 2 * 44100, 440.0, 44100.0);
    fixture.render (buffer);
    EXPECT_TRUE (allFinite (buffer));
    EXPECT_LT (peak (buffer), 2.0f);
}

//==============================================================================
struct FilterFixture : ProcessorFixture<FilterState>
{
    using ProcessorFixture<FilterState>::ProcessorFixture;

    // The cast is unchecked and relies on FilterState building a FilterProcessor.
    const FilterProcessor& filterProcessor() const { return static_cast<const FilterProcessor&> (*processor); }
};

TEST (FilterProcessor, TheHighPassCutoffRunsOppositeToTheValue)
{
    // For type 2, the high-pass, the ends of the cutoff range swap: 20000 Hz becomes 15 Hz and the
    // reverse. Types 0 and 1 use the value as it is.
    struct Case { float type; float cutoffValueHz; float expectedHz; };
    const Case cases[] = {
        { 2.0f, 20000.0f, 15.0f },  // value 1: a 15 Hz high-pass, nearly transparent
        { 2.0f, 15.0f, 20000.0f },  // value 0: a 20 kHz high-pass
        { 0.0f, 20000.0f, 20000.0f },
        { 0.0f, 15.0f, 15.0f },
        { 1.0f, 20000.0f, 20000.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.type) + " / " + juce::String (c.cutoffValueHz));
        FilterFixture fixture;
        fixture.set (filter::type(), c.type);
        fixture.set (filter::cutoff(), c.cutoffValueHz);
        fixture.start();
        auto buffer = makeNoise (2, 1024);
        fixture.render (buffer);
        EXPECT_EQ (fixture.filterProcessor().getFilter().getType(), FilterProcessor::typeFromValue (c.type));
        // The tolerance is relative, 0.1 percent: 0.015 Hz at 15 Hz and 20 Hz at 20 kHz.
        EXPECT_NEAR (fixture.filterProcessor().getFilter().getCutoffFrequency(), c.expectedHz, c.expectedHz * 1.0e-3f);
    }
}

TEST (FilterProcessor, ATypeChangeWhilePlayingSwitchesTheOutputWithoutClearingState)
{
    // Mono with blocks of 256, so the 512 input samples make exactly two blocks with the type
    // change between them.
    FilterFixture fixture (44100.0, 1, 256);
    fixture.set (filter::cutoff(), 1000.0f);
    fixture.set (filter::resonance(), 2.0f);
    fixture.start();

    const auto input = makeSine (1, 512, 300.0, 44100.0);
    juce::AudioBuffer<float> first (1, 256), second (1, 256);
    first.copyFrom (0, 0, input, 0, 0, 256);
    second.copyFrom (0, 0, input, 0, 256, 256);

    fixture.render (first);
    // Refers to the processor's own filter, so reading it again after the second block shows the
    // new settings. The low-pass cutoff and resonance are copied now, before they can change.
    const auto& filter = fixture.filterProcessor().getFilter();
    const auto lowPassCutoff = filter.getCutoffFrequency();
    const auto resonance = filter.getResonance();
    EXPECT_NEAR (lowPassCutoff, 1000.0f, 1.0f);
    EXPECT_NEAR (resonance, 2.0f, 1.0e-5f);

    fixture.set (filter::type(), 2.0f); // high-pass, from the message thread between blocks
    // There is no second start(), which would reset the processor and hide whether the type change
    // itself clears the memory.
    fixture.render (second);
    const auto highPassCutoff = filter.getCutoffFrequency(); // the inverted value

    // The same filter run by hand through the same switch, its memory carried across.
    juce::dsp::StateVariableTPTFilter<float> reference;
    reference.prepare ({ 44100.0, 256, 1 });
    // Uses the values read back from the processor rather than 1000 and 2, so that a tiny rounding
    // difference cannot spoil the comparison sample by sample.
    reference.setResonance (resonance);
    reference.setCutoffFrequency (lowPassCutoff);
    reference.setType (Type::lowpass);
    // This loop also fills the reference's memory, which the second comparison depends on.
    for (int i = 0; i < 256; ++i)
        ASSERT_FLOAT_EQ (first.getSample (0, i), reference.processSample (0, input.getSample (0, i))) << i;

    // Neither reset() nor prepare() is called here. Had the processor cleared its memory at the
    // switch, the second block would not match.
    reference.setType (Type::highpass);
    reference.setCutoffFrequency (highPassCutoff);
    for (int i = 0; i < 256; ++i)
        ASSERT_FLOAT_EQ (second.getSample (0, i), reference.processSample (0, input.getSample (0, 256 + i))) << i;
}

TEST (FilterProcessor, StaysBoundedWithItsCornerAboveTheNyquistFrequency)
{
    for (auto sampleRate : { 32000.0, 22050.0 })
    {
        for (auto type : { 0.0f, 1.0f, 2.0f })
        {
            SCOPED_TRACE (juce::String (sampleRate) + " Hz, type " + juce::String (type));
            FilterFixture fixture (sampleRate);
            fixture.set (filter::type(), type);
            // The high-pass inverts its value, so 15 Hz stands for 20 kHz. That lies above half of
            // both rates, 16000 and 11025 Hz.
            fixture.set (filter::cutoff(), type == 2.0f ? 15.0f : 20000.0f); // a 20 kHz corner
            fixture.set (filter::resonance(), 8.0f);
            fixture.start();
            auto buffer = makeImpulse (2, static_cast<int> (sampleRate));
            fixture.render (buffer);
            EXPECT_TRUE (allFinite (buffer));
            EXPECT_LT (peak (buffer), 10.0f);
            // Resonance 8 makes the filter ring, and after one second the ringing must have faded.
            EXPECT_LT (std::abs (buffer.getSample (0, buffer.getNumSamples() - 1)), 1.0e-3f) << "the impulse dies away";
        }
    }
}

TEST (FilterProcessor, MovedBetweenTransitionsAndDestroyedItIsNeverToldOfTypeChanges)
{
    // Held by pointer so that this state can be destroyed at a chosen moment, while the second one
    // lives to the end of the test.
    auto first = std::make_unique<FilterState> (nullptr);
    FilterState second (nullptr);
    {
        auto processor = first->buildProcessor();
        BlockRenderer renderer (44100.0, 512);
        renderer.start (*processor, *first, 2);
        // A bus that keeps its processors reloads them without unloading first.
        processor->loadState (second);
        // Set after the rebinding, so the high-pass found below can only come from the second
        // state.
        second.getParameter (filter::type().index).currentValue.setValue (2.0f, nullptr);
        auto buffer = makeNoise (2, 512);
        renderer.render (buffer, *processor, second);
        EXPECT_EQ (static_cast<FilterProcessor&> (*processor).getFilter().getType(), Type::highpass);
    }
    // Both states change their type after the processor is gone, then are destroyed.
    first->getParameter (filter::type().index).currentValue.setValue (1.0f, nullptr);
    // The processor was destroyed at the end of the inner scope. A listener it had left on either
    // state would now be called on freed memory.
    second.getParameter (filter::type().index).currentValue.setValue (0.0f, nullptr);
    first.reset();
}

// Values beyond the ends go to the nearest type: 7 gives the high-pass and -3 the low-pass. NaN
// needs its own answer, since converting it to an integer is undefined in C++.
TEST (FilterProcessor, TypeValuesAreRoundedAndHeldToTheThreeTypes)
{
    EXPECT_EQ (FilterProcessor::typeFromValue (0.0f), Type::lowpass);
    EXPECT_EQ (FilterProcessor::typeFromValue (0.4f), Type::lowpass);
    EXPECT_EQ (FilterProcessor::typeFromValue (0.6f), Type::bandpass);
    EXPECT_EQ (FilterProcessor::typeFromValue (1.6f), Type::highpass);
    EXPECT_EQ (FilterProcessor::typeFromValue (7.0f), Type::highpass);
    EXPECT_EQ (FilterProcessor::typeFromValue (-3.0f), Type::lowpass);
    EXPECT_EQ (FilterProcessor::typeFromValue (std::nanf ("")), Type::lowpass);
}
} // namespace
} // namespace kelvo::effect
