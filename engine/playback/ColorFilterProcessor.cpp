/*
 * Turns one automated knob value into the type, cutoff, resonance and dry share of a single
 * state-variable filter, then filters the block in place. `render` sets the values once per block
 * while the automation rests and once per sample while it ramps. The filter must be prepared
 * before rendering, since the cutoff limit depends on the prepared sample rate.
 */
#include "engine/playback/ColorFilterProcessor.h"

#include "engine/mix/EffectSpecs.h"
#include "engine/playback/dsp/CutoffLimit.h"

#include <cmath>

namespace kelvo::effect
{
namespace colorfilter
{
    // The range's start and end are passed only because the range class calls its mapping
    // functions with them.
    float mapNormalisedToLPFreq (float, float, float normalised)
    {
        return frequencyFromTable (normalisedToLPHzLUT(), normalised);
    }

    float mapNormalisedToHPFreq (float, float, float normalised)
    {
        return frequencyFromTable (normalisedToHPHzLUT(), normalised);
    }
} // namespace colorfilter

ColorFilterProcessor::ColorFilterProcessor()
    : AutomatedProcessor (colorfilter::spec()),
      lowPassCutoffRange (100.0f, 20000.0f, colorfilter::mapNormalisedToLPFreq, colorfilter::mapFreqToNormalised),
      highPassCutoffRange (15.0f, 9000.0f, colorfilter::mapNormalisedToHPFreq, colorfilter::mapFreqToNormalised),
      colorIndex (colorfilter::color().automationIndex.value())
{
    // The tables are built on first use; build them here rather than on the audio thread.
    colorfilter::normalisedToLPHzLUT();
    colorfilter::normalisedToHPHzLUT();
}

void ColorFilterProcessor::setParameters (float x) noexcept
{
    // NaN needs its own test, because every comparison with it is false and the clamp would let it
    // through.
    x = std::isnan (x) ? 0.5f : juce::jlimit (0.0f, 1.0f, x);

    using Type = juce::dsp::StateVariableTPTFilterType;
    const auto highPass = x > 0.5f;
    // Each half of the knob is stretched to 0 to 1: 0.25 gives a `y` of 0.5 and a low-pass near
    // 1414 Hz, 0.75 the same `y` and a high-pass near 367 Hz.
    const auto y = highPass ? 2.0f * (x - 0.5f) : 2.0f * x;
    // The dry share is 1 at 0.5, about one half at 0.49 and 0.51, and negative beyond the fade
    // until the clamp below.
    const auto dry = highPass ? 1.0f - (x - 0.5f) / 0.01999998f : (x - 0.47999999f) / 0.020000011f;
    const auto& cutoffRange = highPass ? highPassCutoffRange : lowPassCutoffRange;

    filter.setType (highPass ? Type::highpass : Type::lowpass);
    dryAmount = juce::jlimit (0.0f, 1.0f, dry);

    const auto resonance = resonanceRange.convertFrom0to1 (y);
    const auto cutoff = dsp::limitCutoff (cutoffRange.convertFrom0to1 (y), getPreparedSpec().sampleRate);
    // Each setter recomputes the coefficients; skip those that would not change them.
    if (resonance != filter.getResonance())
        filter.setResonance (resonance);
    if (cutoff != filter.getCutoffFrequency())
        filter.setCutoffFrequency (cutoff);
}

void ColorFilterProcessor::prepareSignal (const juce::dsp::ProcessSpec& spec)
{
    dsp::prepareHoldingCutoff (filter, spec);
}

void ColorFilterProcessor::resetSignal() noexcept
{
    filter.reset();
}

void ColorFilterProcessor::processSample (juce::dsp::AudioBlock<float>& block, size_t channels, size_t index) noexcept
{
    for (size_t channel = 0; channel < channels; ++channel)
    {
        auto& sample = block.getChannelPointer (channel)[index];
        const auto x = sample;
        const auto y = filter.processSample (static_cast<int> (channel), x);
        // A dry amount of 1 returns the input, yet the filter has still run, so its state is
        // current when the knob leaves the centre.
        sample = y + (x - y) * dryAmount;
    }
    filter.snapToZero();
}

void ColorFilterProcessor::render (juce::dsp::AudioBlock<float>& block, const Progress&, const State&)
{
    // The filter keeps state only for the prepared channels, so further ones pass unchanged.
    const auto channels = juce::jmin (block.getNumChannels(), static_cast<size_t> (getPreparedSpec().numChannels));
    const auto numSamples = block.getNumSamples();

    if (! automation.isRamping (colorIndex))
    {
        setParameters (automation.getTarget (colorIndex));
        for (size_t i = 0; i < numSamples; ++i)
            processSample (block, channels, i);
        return;
    }

    for (size_t i = 0; i < numSamples; ++i)
    {
        // The automation advances once per sample frame, so all channels share the same value.
        setParameters (juce::jlimit (0.0f, 1.0f, automation.getNextValue (colorIndex)));
        processSample (block, channels, i);
    }
}
} // namespace kelvo::effect
