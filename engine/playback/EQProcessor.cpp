/*
 * Filters a block in place through four shelf sections in series, their coefficients derived from
 * three automated band gains. While a gain ramps, render steps the automations and calls setBand
 * before every sample; otherwise it sets the bands once per block from their targets. setBand
 * recomputes only the sections of a band whose decibel value moved. The corner tangents depend on
 * the sample rate, so prepareSignal renews them and invalidates lastdB together.
 */
#include "engine/playback/EQProcessor.h"

#include "engine/mix/EffectSpecs.h"
#include "engine/playback/dsp/CutoffLimit.h"

#include <cmath>

namespace kelvo::effect
{
namespace
{
    // The Q of every shelf is 0.6.
    constexpr float damping = 1.6666666f;
    // 10^(dB / 40) = e^(dB · ln 10 / 40).
    constexpr float amplitudePerdB = 0.057564627f;
    struct Corner
    {
        float hz;
        float piTimesHz; // the single-precision product the coefficients are made from
    };
    constexpr Corner lowCorner { 220.0f, 691.15038f };
    constexpr Corner highCorner { 2200.0f, 6911.5038f };

    float tanOfCorner (Corner corner, double sampleRate) noexcept
    {
        // Held below the Nyquist frequency so that a very low device rate cannot flip the sign.
        const auto limited = dsp::limitCutoff (corner.hz, sampleRate);
        // The stored product serves unless the limit lowered the corner: 220 Hz at 48000 Hz gives
        // tan (691.15 / 48000), about 0.0144.
        const auto piTimesHz = limited < corner.hz ? limited * juce::MathConstants<float>::pi : corner.piTimesHz;
        return std::tan (piTimesHz / static_cast<float> (sampleRate));
    }

    bool needsUpdate (float newdB, float lastdB) noexcept
    {
        // NaN on either side counts as a change, so coefficients made from a NaN gain are replaced
        // once a real value returns.
        return newdB != lastdB || std::isnan (newdB) || std::isnan (lastdB);
    }
} // namespace

const juce::NormalisableRange<float>& EQProcessor::dBRange()
{
    static const juce::NormalisableRange<float> range = eq::lows().range;
    return range;
}

void EQProcessor::Section::setShelf (float tanOfCornerFrequency, float amplitude, bool lowShelf) noexcept
{
    const auto rootOfAmplitude = std::sqrt (amplitude);
    // The root of the amplitude shifts the corner in opposite directions for the two shelves,
    // which makes a cut the exact inverse of an equal boost.
    const auto g = lowShelf ? tanOfCornerFrequency / rootOfAmplitude : tanOfCornerFrequency * rootOfAmplitude;
    // A positive g puts the divisor above 1, so a1 stays between 0 and 1.
    a1 = 1.0f / (1.0f + g * (g + damping));
    a2 = g * a1;
    a3 = g * a2;

    if (lowShelf)
    {
        // The lowest frequencies are scaled by m0 + m2 and the highest by m0. At +6 dB the
        // amplitude is 1.4125: lows gain its square, 1.995, and highs keep 1.
        m0 = 1.0f;
        m1 = damping * (amplitude - 1.0f);
        m2 = amplitude * amplitude - 1.0f;
    }
    else
    {
        // Here the top gains the squared amplitude and the bottom keeps m0 + m2 = 1. At 0 dB the
        // three weights are 1, 0, 0, which returns the input.
        m0 = amplitude * amplitude;
        m1 = damping * (1.0f - amplitude) * amplitude;
        m2 = 1.0f - amplitude * amplitude;
    }
}

EQProcessor::EQProcessor()
    : AutomatedProcessor (eq::spec()),
      automationIndexes { eq::lows().automationIndex.value(), eq::mids().automationIndex.value(), eq::highs().automationIndex.value() }
{
    dBRange(); // built on first use: here, not on the audio thread
    tanOfLowCorner = tanOfCorner (lowCorner, getPreparedSpec().sampleRate);
    tanOfHighCorner = tanOfCorner (highCorner, getPreparedSpec().sampleRate);
}

void EQProcessor::prepareSignal (const juce::dsp::ProcessSpec& spec)
{
    tanOfLowCorner = tanOfCorner (lowCorner, spec.sampleRate);
    tanOfHighCorner = tanOfCorner (highCorner, spec.sampleRate);
    // The old coefficients embed the old tangents, so even an unchanged gain must be recomputed;
    // −999 lies outside the dB range and cannot match.
    lastdB.fill (-999.0f);
}

void EQProcessor::resetSignal() noexcept
{
    for (auto& section : sections)
    {
        section.ic1.fill (0.0f);
        section.ic2.fill (0.0f);
    }
    lastdB.fill (-999.0f);
}

void EQProcessor::setBand (Band band, float normalised) noexcept
{
    const auto dB = dBRange().convertFrom0to1 (normalised);
    if (! needsUpdate (dB, lastdB[band]))
        return;

    lastdB[band] = dB;
    const auto amplitude = std::exp (amplitudePerdB * dB);

    switch (band)
    {
        case lows:
            sections[0].setShelf (tanOfLowCorner, amplitude, true);
            break;
        case mids:
            sections[1].setShelf (tanOfLowCorner, amplitude, false);
            // The second shelf undoes the first above 2.2 kHz: at +6 dB the factors 1.995 and
            // 0.501 multiply to 1, leaving only the middle raised.
            sections[2].setShelf (tanOfHighCorner, std::exp (-amplitudePerdB * dB), false);
            break;
        case highs:
            sections[3].setShelf (tanOfHighCorner, amplitude, false);
            break;
        case numBands:
            break;
    }
}

float EQProcessor::processSample (size_t channel, float x) noexcept
{
    // Each call advances the channel's memory in all sections, so it must run once per sample, in
    // time order.
    for (auto& section : sections)
        x = section.processSample (channel, x);
    return x;
}

void EQProcessor::render (juce::dsp::AudioBlock<float>& block, const Progress&, const State&)
{
    const auto numChannels = juce::jmin (block.getNumChannels(), maximumChannels);
    const auto numSamples = block.getNumSamples();

    if (automation.anyRamping ({ automationIndexes[lows], automationIndexes[mids], automationIndexes[highs] }))
    {
        // Samples form the outer loop because the channels share coefficients and must both see
        // each change at the same instant.
        for (size_t i = 0; i < numSamples; ++i)
        {
            // Every band advances, ramping or not, so that the three stay in step.
            for (auto band : { lows, mids, highs })
                setBand (band, automation.getNextValue (automationIndexes[band]));

            for (size_t channel = 0; channel < numChannels; ++channel)
            {
                auto* samples = block.getChannelPointer (channel);
                samples[i] = processSample (channel, samples[i]);
            }
        }
        return;
    }

    for (auto band : { lows, mids, highs })
        setBand (band, automation.getTarget (automationIndexes[band]));

    for (size_t channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = block.getChannelPointer (channel);
        for (size_t i = 0; i < numSamples; ++i)
            samples[i] = processSample (channel, samples[i]);
    }
}
} // namespace kelvo::effect
