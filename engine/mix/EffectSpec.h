#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <vector>

namespace kelvo::effect
{
/** The fixed description of one effect parameter: identifier, value range with its mapping to
    and from the normalised 0 to 1 scale, default, optional centre, and automation flags.

    A value type. The shared instances (see EffectSpecs.h) are built once and never change, so
    any thread may read them; copying one allocates, so the audio thread keeps references.
*/
struct ParameterSpec
{
    ParameterSpec() = default;

    /** A continuous, automatable parameter. */
    ParameterSpec (juce::String identifier, juce::NormalisableRange<float> valueRange, float defaultValueToUse);

    /** A parameter that selects one of `numberOfChoices` options (range 0 to n − 1, interval 1);
        never automatable. */
    static ParameterSpec choice (juce::String identifier, int numberOfChoices, int defaultChoiceIndex);

    ParameterSpec withCrossoverRamp() const;
    ParameterSpec withCentre (float centre) const;

    /** The range's end truncated to an integer, plus 1. */
    int numChoices() const noexcept;
    /** The default value truncated to an integer. */
    int defaultChoice() const noexcept;

    /** The range's conversion to the 0 to 1 scale. Always finite and within [0, 1]: NaN reads
        as the bottom of the scale. Any thread. */
    float valueToNormalised (float value) const noexcept;

    /** The range's conversion from the 0 to 1 scale; the proportion is clamped first and NaN
        reads as 0. Any thread. */
    float valueFromNormalised (float normalised) const noexcept;

    juce::String uniqueId;
    bool isChoice = false;
    juce::NormalisableRange<float> range { 0.0f, 1.0f, 0.0f, 1.0f };
    float defaultValue = 0.0f;
    bool isAutomatable = true;
    /** The parameter's automation in a transition is shaped by a crossover ramp (its curve is
        a "CrossoverRamp" child), i.e. the parameter is automated by default. */
    bool usesCrossoverRamp = false;
    std::optional<float> centreValue;
    /** Position in the effect's parameter list, from 0. Set by Spec. */
    size_t index = 0;
    /** Position among the effect's automatable parameters; empty when not automatable. Set by Spec. */
    std::optional<size_t> automationIndex;
};

/** The fixed description of one effect: its identifier and its parameters in order. */
struct Spec
{
    /** Numbers the parameters: `index` in list order, `automationIndex` counting only the
        automatable ones. */
    Spec (juce::String identifier, std::vector<ParameterSpec> parameterList);

    /** The parameter with this identifier, or null. */
    const ParameterSpec* parameter (const juce::String& parameterId) const noexcept;

    juce::String uniqueId;
    std::vector<ParameterSpec> parameters;
};
} // namespace kelvo::effect
