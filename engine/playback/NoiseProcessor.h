#pragma once

#include "engine/playback/AutomatedProcessor.h"
#include "engine/playback/dsp/Noise.h"

#include "engine/core/Units.h"

namespace kelvo::effect
{
/** The noise slot effect: band-passed white noise at the automated "pitch" (150 Hz to 12 kHz)
    and "level", gated by a trapezoid LFO whose "rate" is a bar fraction of the mix tempo
    ("sync" on, optionally with "triplets") or a free rate from 0.1 to 100 Hz, added to every
    channel of the block. Level 0 leaves the block untouched.

    The LFO frequency stays finite and at least 0 whatever the tempo (0, negative or NaN give a
    still LFO), and the band-pass centre is held below the Nyquist frequency.
*/
class NoiseProcessor final : public AutomatedProcessor
{
public:
    NoiseProcessor();

    /** The LFO frequency a normalised rate gives: one cycle per bar fraction at `tempo` when
        synchronised, else the free rate. At least 0 and finite. */
    static float lfoFrequencyFor (float normalisedRate, bool sync, bool triplets, units::Tempo tempo) noexcept;

    const dsp::Noise<float, 1>& getNoise() const noexcept { return noise; }

private:
    void prepareSignal (const juce::dsp::ProcessSpec& spec) override;
    void resetSignal() noexcept override;
    void render (juce::dsp::AudioBlock<float>& block, const Progress& progress, const State& state) override;

    bool choiceIsOn (const State& state, size_t parameterIndex) const noexcept;
    void setParameters (float pitch, float level, float rate, bool sync, bool triplets, units::Tempo tempo) noexcept;

    dsp::Noise<float, 1> noise;
    const juce::NormalisableRange<float>& pitchRange;
    const size_t levelIndex, pitchIndex, rateIndex, syncParameterIndex, tripletsParameterIndex;
};
} // namespace kelvo::effect
