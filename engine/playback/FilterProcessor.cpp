/*
 * Filters a block in place with one state-variable filter whose cutoff and resonance follow
 * automation and whose type comes from a plain parameter. render refreshes the type, then the
 * coefficients, once per block or, during a ramp, before every sample. That order matters because
 * setCoefficients reads the filter's current type to decide which way the cutoff value runs.
 */
#include "engine/playback/FilterProcessor.h"

#include "engine/mix/EffectSpecs.h"
#include "engine/mix/EffectState.h"
#include "engine/playback/dsp/CutoffLimit.h"

#include <cmath>

namespace kelvo::effect
{
FilterProcessor::FilterProcessor()
    : AutomatedProcessor (filter::spec()),
      cutoffRange (filter::cutoff().range),
      resonanceRange (filter::resonance().range),
      cutoffIndex (filter::cutoff().automationIndex.value()),
      resonanceIndex (filter::resonance().automationIndex.value()),
      typeParameterIndex (filter::type().index)
{
    // The table is built on first use; build it here rather than on the audio thread.
    filter::normalisedToHzLUT();
}

juce::dsp::StateVariableTPTFilterType FilterProcessor::typeFromValue (float value) noexcept
{
    using Type = juce::dsp::StateVariableTPTFilterType;
    // The negated comparison also sends NaN to lowpass. Otherwise 0.5 up to 1.5 selects bandpass,
    // so 1.2 is bandpass and 2 is highpass.
    if (! (value >= 0.5f))
        return Type::lowpass;
    return value < 1.5f ? Type::bandpass : Type::highpass;
}

void FilterProcessor::loadState (const State& state)
{
    updateType (state);
    AutomatedProcessor::loadState (state);
}

void FilterProcessor::prepareSignal (const juce::dsp::ProcessSpec& spec)
{
    dsp::prepareHoldingCutoff (filter, spec);
}

void FilterProcessor::resetSignal() noexcept
{
    filter.reset();
}

void FilterProcessor::updateType (const State& state) noexcept
{
    // If the state lacks the parameter, the filter keeps the type it had.
    if (typeParameterIndex < state.getNumParameters())
        filter.setType (typeFromValue (state.getParameter (typeParameterIndex).currentValue.get()));
}

void FilterProcessor::setCoefficients (float normalisedCutoff, float normalisedResonance) noexcept
{
    auto c = juce::jlimit (0.0f, 1.0f, normalisedCutoff);
    // Highpass reads the cutoff range backwards: 0.2 becomes 0.8, so raising the control lowers
    // the cutoff.
    if (filter.getType() == juce::dsp::StateVariableTPTFilterType::highpass)
        c = 1.0f - c;

    // The limit is applied before the comparison below, so a cutoff pinned at the limit compares
    // equal and costs no recomputation.
    const auto cutoff = dsp::limitCutoff (cutoffRange.convertFrom0to1 (c), getPreparedSpec().sampleRate);
    const auto resonance = resonanceRange.convertFrom0to1 (normalisedResonance);

    // Each setter recomputes the coefficients; skip those that would not change them.
    if (resonance != filter.getResonance())
        filter.setResonance (resonance);
    if (cutoff != filter.getCutoffFrequency())
        filter.setCutoffFrequency (cutoff);
}

void FilterProcessor::render (juce::dsp::AudioBlock<float>& block, const Progress&, const State& state)
{
    // The filter holds memory only for the channels it was prepared with; further channels of a
    // wider block pass unfiltered.
    const auto channels = juce::jmin (block.getNumChannels(), static_cast<size_t> (getPreparedSpec().numChannels));
    const auto numSamples = block.getNumSamples();

    if (! automation.anyRamping ({ cutoffIndex, resonanceIndex }))
    {
        updateType (state);
        setCoefficients (automation.getTarget (cutoffIndex), automation.getTarget (resonanceIndex));
        // Coefficients stay fixed here and each channel has its own memory, so whole channels can
        // be run one after the other.
        for (size_t channel = 0; channel < channels; ++channel)
        {
            auto* samples = block.getChannelPointer (channel);
            for (size_t i = 0; i < numSamples; ++i)
                samples[i] = filter.processSample (static_cast<int> (channel), samples[i]);
        }
        return;
    }

    for (size_t i = 0; i < numSamples; ++i)
    {
        // A type change during a ramp takes effect at the next sample, and the cutoff direction
        // changes with it.
        updateType (state);
        // Both automations advance even if only one ramps, which keeps their positions aligned.
        const auto resonance = automation.getNextValue (resonanceIndex);
        const auto cutoff = automation.getNextValue (cutoffIndex);
        setCoefficients (cutoff, resonance);
        for (size_t channel = 0; channel < channels; ++channel)
        {
            auto& sample = block.getChannelPointer (channel)[i];
            sample = filter.processSample (static_cast<int> (channel), sample);
        }
    }
}
} // namespace kelvo::effect
