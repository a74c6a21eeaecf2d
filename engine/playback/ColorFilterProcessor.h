#pragma once

#include "engine/mix/EffectSpecs.h"
#include "engine/playback/AutomatedProcessor.h"

namespace kelvo::effect
{
namespace colorfilter
{
    /** The low-pass corner of a colour value through the 512-point table 100 · 200^x Hz;
        start and end are not used. */
    float mapNormalisedToLPFreq (float rangeStart, float rangeEnd, float normalised);
    /** The high-pass corner of a colour value through the 512-point table 15 · 600^x Hz. */
    float mapNormalisedToHPFreq (float rangeStart, float rangeEnd, float normalised);
    /** log2 (value / start) ÷ (log10 (end / start) / 0.30103), held to [0, 1]. */
    using effect::mapFreqToNormalised;
} // namespace colorfilter

/** The single-knob colour filter every clip transition carries: transparent at the centre
    (0.5), a resonant low-pass below it that fades in over 0.02 and falls to 100 Hz at 0, a
    resonant high-pass above it that fades in over 0.02 and rises to 9 kHz at 1.

    Corner frequencies are held below the Nyquist frequency, so low device rates stay stable.
*/
class ColorFilterProcessor final : public AutomatedProcessor
{
public:
    ColorFilterProcessor();

    /** Sets type, cutoff, resonance and dry amount for the knob value `x` (normalised; held to
        [0, 1], NaN reads as the centre). Rendering thread. */
    void setParameters (float x) noexcept;

    const juce::dsp::StateVariableTPTFilter<float>& getFilter() const noexcept { return filter; }
    float getDryAmount() const noexcept { return dryAmount; }

private:
    void prepareSignal (const juce::dsp::ProcessSpec& spec) override;
    void resetSignal() noexcept override;
    void render (juce::dsp::AudioBlock<float>& block, const Progress& progress, const State& state) override;

    void processSample (juce::dsp::AudioBlock<float>& block, size_t channels, size_t index) noexcept;

    const juce::NormalisableRange<float> resonanceRange { 1.0f, 2.5f };
    const juce::NormalisableRange<float> lowPassCutoffRange;
    const juce::NormalisableRange<float> highPassCutoffRange;
    juce::dsp::StateVariableTPTFilter<float> filter;
    float dryAmount = 1.0f;
    const size_t colorIndex;
};
} // namespace kelvo::effect
