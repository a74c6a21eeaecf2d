#pragma once

#include "engine/core/dsp/FractionalDelayLine.h"
#include "engine/playback/dsp/CutoffLimit.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>
#include <type_traits>

namespace kelvo::effect::dsp
{
/** A filtered feedback delay: each channel reads its line at the delay time, band-limits the
    echo (50 Hz high-pass, then 5 kHz low-pass), writes it back scaled by the feedback on top of
    the input, and adds it to the dry signal, which always passes at full level.

    prepare() allocates; reset(), setParameters() and processSample() are real-time safe.
*/
template <typename SampleType, size_t maximumChannels>
class Echo
{
    static_assert (std::is_same_v<SampleType, float>, "the delay lines hold float samples");

public:
    static constexpr size_t numChannels = maximumChannels;

    /** Sizes the lines for `longestDelaySeconds` at `newSampleRate`, designs the filters for the
        rate and clears everything. */
    void prepare (double newSampleRate, double longestDelaySeconds)
    {
        sampleRate = newSampleRate;
        for (auto& line : lines)
            line.setMaximumDelay (sampleRate, longestDelaySeconds);

        // Second-order bilinear Butterworth designs (Q 1/√2), in single precision.
        const auto fs = static_cast<float> (sampleRate);
        const auto root2 = std::sqrt (2.0f);
        {
            const auto n = 1.0f / std::tan (juce::MathConstants<float>::pi * limitCutoff (5000.0f, sampleRate) / fs);
            const auto c = 1.0f / (1.0f + root2 * n + n * n);
            for (auto& filter : lowPass)
                filter.coefficients = new juce::dsp::IIR::Coefficients<SampleType> (
                    c, 2.0f * c, c, 1.0f, 2.0f * c * (1.0f - n * n), c * (1.0f - root2 * n + n * n));
        }
        {
            const auto n = std::tan (juce::MathConstants<float>::pi * limitCutoff (50.0f, sampleRate) / fs);
            const auto c = 1.0f / (1.0f + root2 * n + n * n);
            for (auto& filter : highPass)
                filter.coefficients = new juce::dsp::IIR::Coefficients<SampleType> (
                    c, -2.0f * c, c, 1.0f, 2.0f * c * (n * n - 1.0f), c * (1.0f - root2 * n + n * n));
        }
        reset();
        setDelayTime (delayTime);
    }

    /** Clears the lines and the filter memories. */
    void reset() noexcept
    {
        for (auto& line : lines)
            line.clear();
        for (auto& filter : highPass)
            filter.reset();
        for (auto& filter : lowPass)
            filter.reset();
    }

    /** Delay in seconds, feedback and mix (shares of the filtered echo written back and added to
        the output). The delay is held to what the line holds without wrapping; a non-finite
        delay becomes the longest one. Feedback and mix are held to [0, 1]; a non-finite one
        keeps its previous value. */
    void setParameters (SampleType newDelayTimeSeconds, SampleType newFeedback, SampleType newMix) noexcept
    {
        setDelayTime (newDelayTimeSeconds);
        if (std::isfinite (newFeedback))
            feedback = juce::jlimit (SampleType (0), SampleType (1), newFeedback);
        if (std::isfinite (newMix))
            mix = juce::jlimit (SampleType (0), SampleType (1), newMix);
    }

    /** One sample of `channel` (below maximumChannels). */
    SampleType processSample (size_t channel, SampleType input) noexcept
    {
        auto& line = lines[channel];
        auto delayed = line.read (delaySamples);
        delayed = lowPass[channel].processSample (highPass[channel].processSample (delayed));
        line.write (feedback * delayed + input);
        return delayed * mix + input;
    }

    double getSampleRate() const noexcept { return sampleRate; }
    SampleType getDelayTime() const noexcept { return delayTime; }
    SampleType getDelayInSamples() const noexcept { return delaySamples; }
    SampleType getFeedback() const noexcept { return feedback; }
    SampleType getMix() const noexcept { return mix; }
    int getLineLength() const noexcept { return lines[0].getLength(); }

private:
    void setDelayTime (SampleType seconds) noexcept
    {
        delayTime = seconds;
        const auto longest = static_cast<SampleType> (lines[0].getLength() - 2);
        const auto samples = seconds * static_cast<SampleType> (sampleRate);
        // Longer delays are clamped instead of reading from the wrapped position.
        delaySamples = std::isfinite (samples) ? juce::jlimit (SampleType (0), longest, samples) : longest;
    }

    double sampleRate = 44100.0;
    SampleType delayTime = SampleType (0.5);
    SampleType delaySamples = SampleType (0);
    SampleType feedback = SampleType (0.5);
    SampleType mix = SampleType (0.7);
    std::array<juce::dsp::IIR::Filter<SampleType>, maximumChannels> highPass, lowPass;
    std::array<core::dsp::FractionalDelayLine, maximumChannels> lines;
};
} // namespace kelvo::effect::dsp
