#pragma once

#include "engine/playback/AutomatedProcessor.h"

namespace kelvo::effect
{
/** The filter slot effect: a resonant state-variable filter with automated "cutoff" and
    "resonance" and a user-chosen "type" (0 low-pass, 1 band-pass, 2 high-pass). For the
    high-pass the cutoff value is inverted, so raising the value opens every type.

    The type is read from the bound state's atomic current value on every block (and every
    sample while a parameter ramps), so a change takes effect at once and nothing is registered
    with the state: the processor may move between transitions and be destroyed freely.
    Corner frequencies are held below the Nyquist frequency.
*/
class FilterProcessor final : public AutomatedProcessor
{
public:
    FilterProcessor();

    /** Takes the state's "type" at once, then binds its automation. */
    void loadState (const State& state) override;

    const juce::dsp::StateVariableTPTFilter<float>& getFilter() const noexcept { return filter; }

    /** The filter type that a "type" value selects: rounded, held to 0 … 2 (NaN is 0). */
    static juce::dsp::StateVariableTPTFilterType typeFromValue (float value) noexcept;

private:
    void prepareSignal (const juce::dsp::ProcessSpec& spec) override;
    void resetSignal() noexcept override;
    void render (juce::dsp::AudioBlock<float>& block, const Progress& progress, const State& state) override;

    void updateType (const State& state) noexcept;
    void setCoefficients (float normalisedCutoff, float normalisedResonance) noexcept;

    juce::dsp::StateVariableTPTFilter<float> filter;
    const juce::NormalisableRange<float>& cutoffRange;
    const juce::NormalisableRange<float>& resonanceRange;
    const size_t cutoffIndex, resonanceIndex, typeParameterIndex;
};
} // namespace kelvo::effect
