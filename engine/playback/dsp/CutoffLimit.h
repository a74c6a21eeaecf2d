#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace kelvo::effect::dsp
{
/** The highest corner frequency handed to a state-variable or bilinear filter at `sampleRate`.

    The coefficient g = tan(π · cutoff / sampleRate) passes π/2 at half the sample rate and turns
    negative beyond it, after which the filter diverges. The parameter ranges reach 20 kHz, more
    than half of a 32 kHz or 22.05 kHz device rate, so every cutoff is held just below the
    Nyquist frequency. At 44.1 kHz and above no parameter reaches the limit. */
inline constexpr double maximumCutoffShareOfSampleRate = 0.49;

/** `cutoff` held to (0, 0.49 × sampleRate]; a non-finite cutoff becomes the limit. */
template <typename FloatType>
FloatType limitCutoff (FloatType cutoff, double sampleRate) noexcept
{
    const auto highest = static_cast<FloatType> (maximumCutoffShareOfSampleRate * sampleRate);
    if (! std::isfinite (cutoff) || cutoff > highest)
        return highest;
    // A corner at or below 0 Hz would give g = 0 and a filter that passes nothing or asserts.
    const auto lowest = static_cast<FloatType> (1.0e-3);
    return cutoff < lowest ? lowest : cutoff;
}

/** Prepares a state-variable filter for `spec` and holds the cutoff it kept below the new limit,
    so that a lower device rate cannot leave it past the Nyquist frequency. May allocate. */
template <typename SampleType>
void prepareHoldingCutoff (juce::dsp::StateVariableTPTFilter<SampleType>& filter, const juce::dsp::ProcessSpec& spec)
{
    filter.prepare (spec);
    filter.setCutoffFrequency (limitCutoff (filter.getCutoffFrequency(), spec.sampleRate));
}
} // namespace kelvo::effect::dsp
