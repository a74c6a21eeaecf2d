#pragma once

#include "engine/playback/dsp/CutoffLimit.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace kelvo::effect::dsp
{
/** Gated noise: white noise through two band-pass state-variable filters in series, scaled by
    the level and by a trapezoid LFO that rises, holds and falls once per cycle. One noise value
    is made per sample for all channels together.

    prepare() allocates; reset(), the setters and nextSample() are real-time safe. The random
    generator is seeded randomly at construction.
*/
template <typename SampleType, size_t numFilterChannels>
class Noise
{
public:
    /** The LFO's shape over one cycle (x from −π to π, output 0 to 1): rising over the first
        quarter, 1 over the middle half, falling over the last quarter. */
    static SampleType trapezoid (SampleType x) noexcept
    {
        constexpr auto pi = juce::MathConstants<float>::pi;
        constexpr auto halfPi = juce::MathConstants<float>::halfPi;
        if (x <= -halfPi)
            return (x + pi) / halfPi;
        if (x <= halfPi)
            return 1;
        return 1 - (x - halfPi) / halfPi;
    }

    Noise()
    {
        for (auto* filter : { &firstFilter, &secondFilter })
        {
            filter->setType (juce::dsp::StateVariableTPTFilterType::lowpass);
            filter->setCutoffFrequency (1000);
            filter->setResonance (SampleType (0.70710677));
        }
        lfo.initialise ([] (SampleType x) { return trapezoid (x); }, 256);
        lfo.setFrequency (440, true);
    }

    /** Prepares the filters as band-passes with resonance 2, and the LFO (phase 0). */
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate;
        const juce::dsp::ProcessSpec filterSpec { spec.sampleRate, spec.maximumBlockSize, static_cast<juce::uint32> (numFilterChannels) };
        for (auto* filter : { &firstFilter, &secondFilter })
        {
            prepareHoldingCutoff (*filter, filterSpec);
            filter->setType (juce::dsp::StateVariableTPTFilterType::bandpass);
            filter->setResonance (2);
        }
        lfo.prepare (spec);
        lfoFrequency = lfo.getFrequency();
    }

    /** Clears the filter memories; the LFO phase runs on. */
    void reset() noexcept
    {
        firstFilter.reset();
        secondFilter.reset();
    }

    /** Band-pass centre of both filters, held below the Nyquist frequency. */
    void setPitch (SampleType frequencyHz) noexcept
    {
        const auto cutoff = limitCutoff (frequencyHz, sampleRate);
        if (cutoff != firstFilter.getCutoffFrequency())
        {
            firstFilter.setCutoffFrequency (cutoff);
            secondFilter.setCutoffFrequency (cutoff);
        }
    }

    /** Noise level; a non-finite level keeps the previous one. */
    void setGain (SampleType newGain) noexcept
    {
        if (std::isfinite (newGain))
            gain = newGain;
    }

    /** LFO frequency, set at once. Held to [0, half the sample rate]: a negative or NaN
        frequency would run the phase backwards, an infinite one would never wrap it. */
    void setLfoFrequency (SampleType frequencyHz) noexcept
    {
        const auto highest = static_cast<SampleType> (0.5 * sampleRate);
        const auto frequency = frequencyHz > 0 ? (frequencyHz < highest ? frequencyHz : highest) : SampleType (0);
        if (frequency != lfoFrequency)
        {
            lfoFrequency = frequency;
            lfo.setFrequency (frequency, true);
        }
    }

    /** The next gated, filtered noise value, to be added to every channel. */
    SampleType nextSample() noexcept
    {
        auto noise = random.nextFloat() * 2.0f - 1.0f;
        noise = secondFilter.processSample (0, firstFilter.processSample (0, noise));
        const auto envelope = lfo.processSample (0);
        return static_cast<SampleType> (static_cast<double> (envelope) * (static_cast<double> (gain) * static_cast<double> (noise)));
    }

    double getSampleRate() const noexcept { return sampleRate; }
    SampleType getGain() const noexcept { return gain; }
    SampleType getPitch() const noexcept { return firstFilter.getCutoffFrequency(); }
    SampleType getLfoFrequency() const noexcept { return lfoFrequency; }

private:
    double sampleRate = 44100.0;
    SampleType gain = 1;
    SampleType lfoFrequency = 440;
    juce::Random random;
    juce::dsp::StateVariableTPTFilter<SampleType> firstFilter, secondFilter;
    juce::dsp::Oscillator<SampleType> lfo;
};
} // namespace kelvo::effect::dsp
