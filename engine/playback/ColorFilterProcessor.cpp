#include "engine/playback/ColorFilterProcessor.h"

#include "engine/mix/EffectSpecs.h"
#include "engine/mix/EffectState.h"
#include "engine/playback/Progress.h"
#include "engine/playback/dsp/CutoffLimit.h"

#include <cmath>

namespace kelvo::effect
{
namespace colorfilter
{
    float mapNormalisedToLPFreq (float, float, float normalised)
    {
        return normalisedToLPHzLUT() (std::isnan (normalised) ? 0.0f : normalised);
    }

    float mapNormalisedToHPFreq (float, float, float normalised)
    {
        return normalisedToHPHzLUT() (std::isnan (normalised) ? 0.0f : normalised);
    }

    float mapFreqToNormalised (float rangeStart, float rangeEnd, float valueHz)
    {
        const auto r = std::log2 (valueHz / rangeStart) / (std::log10 (rangeEnd / rangeStart) / 0.30103f);
        return r > 0.0f ? juce::jmin (r, 1.0f) : 0.0f;
    }
} // namespace colorfilter

ColorFilterProcessor::ColorFilterProcessor()
    : lowPassCutoffRange (100.0f, 20000.0f, colorfilter::mapNormalisedToLPFreq, colorfilter::mapFreqToNormalised),
      highPassCutoffRange (15.0f, 9000.0f, colorfilter::mapNormalisedToHPFreq, colorfilter::mapFreqToNormalised),
      colorIndex (colorfilter::color().automationIndex.value())
{
    automation.arm (colorfilter::spec());
    // The tables are built on first use; build them here rather than on the audio thread.
    colorfilter::normalisedToLPHzLUT();
    colorfilter::normalisedToHPHzLUT();
}

void ColorFilterProcessor::setParameters (float x) noexcept
{
    x = std::isnan (x) ? 0.5f : juce::jlimit (0.0f, 1.0f, x);

    using Type = juce::dsp::StateVariableTPTFilterType;
    const auto highPass = x > 0.5f;
    const auto y = highPass ? 2.0f * (x - 0.5f) : 2.0f * x;
    const auto dry = highPass ? 1.0f - (x - 0.5f) / 0.01999998f : (x - 0.47999999f) / 0.020000011f;
    const auto& cutoffRange = highPass ? highPassCutoffRange : lowPassCutoffRange;

    filter.setType (highPass ? Type::highpass : Type::lowpass);
    dryAmount = juce::jlimit (0.0f, 1.0f, dry);

    const auto resonance = resonanceRange.convertFrom0to1 (y);
    const auto cutoff = dsp::limitCutoff (cutoffRange.convertFrom0to1 (y), sampleRate);
    // Each setter recomputes the coefficients; skip those that would not change them.
    if (resonance != filter.getResonance())
        filter.setResonance (resonance);
    if (cutoff != filter.getCutoffFrequency())
        filter.setCutoffFrequency (cutoff);
}

void ColorFilterProcessor::loadState (const State& state)
{
    automation.load (&state.getAutomationList());
}

void ColorFilterProcessor::unloadState()
{
    automation.load (nullptr);
}

void ColorFilterProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    preparedChannels = spec.numChannels;
    filter.prepare (spec);
    filter.setCutoffFrequency (dsp::limitCutoff (filter.getCutoffFrequency(), sampleRate));
    automation.prepare (sampleRate);
}

void ColorFilterProcessor::reset (const Progress& progress)
{
    filter.reset();
    automation.jump (progress.start);
}

void ColorFilterProcessor::processSample (juce::dsp::AudioBlock<float>& block, size_t channels, size_t index) noexcept
{
    for (size_t channel = 0; channel < channels; ++channel)
    {
        auto& sample = block.getChannelPointer (channel)[index];
        const auto x = sample;
        const auto y = filter.processSample (static_cast<int> (channel), x);
        sample = y + (x - y) * dryAmount;
    }
    filter.snapToZero();
}

void ColorFilterProcessor::process (juce::dsp::AudioBlock<float>& block, const Progress& progress, const State&)
{
    automation.follow (progress.end);

    const auto channels = juce::jmin (block.getNumChannels(), preparedChannels);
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
        setParameters (juce::jlimit (0.0f, 1.0f, automation.getNextValue (colorIndex)));
        processSample (block, channels, i);
    }
}
} // namespace kelvo::effect
