/*
 * Conversions replace NaN and clamp their input before the range's own mapping sees it. Modifiers
 * such as withCentre() return a changed copy, so they can be chained inside a parameter list. A
 * Spec numbers its parameters once, when built, so isAutomatable must have its final value by
 * then.
 */
#include "engine/mix/EffectSpec.h"

#include <cmath>

namespace kelvo::effect
{
ParameterSpec::ParameterSpec (juce::String identifier, juce::NormalisableRange<float> valueRange, float defaultValueToUse)
    : uniqueId (std::move (identifier)), range (std::move (valueRange)), defaultValue (defaultValueToUse)
{
}

ParameterSpec ParameterSpec::choice (juce::String identifier, int numberOfChoices, int defaultChoiceIndex)
{
    // Three choices give the range 0 to 2 in steps of 1, from which numChoices() gets 3 back.
    ParameterSpec spec { std::move (identifier),
                         { 0.0f, static_cast<float> (numberOfChoices - 1), 1.0f, 1.0f },
                         static_cast<float> (defaultChoiceIndex) };
    spec.isChoice = true;
    spec.isAutomatable = false;
    return spec;
}

ParameterSpec ParameterSpec::withCrossoverRamp() const
{
    auto copy = *this;
    copy.usesCrossoverRamp = true;
    return copy;
}

ParameterSpec ParameterSpec::withCentre (float centre) const
{
    auto copy = *this;
    copy.centreValue = centre;
    return copy;
}

int ParameterSpec::numChoices() const noexcept
{
    return static_cast<int> (range.end) + 1;
}

int ParameterSpec::defaultChoice() const noexcept
{
    return static_cast<int> (defaultValue);
}

float ParameterSpec::valueToNormalised (float value) const noexcept
{
    if (std::isnan (value))
        return 0.0f;

    // The limits are ordered first because jlimit needs the lower one first. A custom mapping may
    // still yield NaN, which jlimit would let through, hence the second test.
    const auto normalised = range.convertTo0to1 (juce::jlimit (std::min (range.start, range.end),
                                                               std::max (range.start, range.end), value));
    return std::isnan (normalised) ? 0.0f : juce::jlimit (0.0f, 1.0f, normalised);
}

float ParameterSpec::valueFromNormalised (float normalised) const noexcept
{
    const float proportion = std::isnan (normalised) ? 0.0f : juce::jlimit (0.0f, 1.0f, normalised);
    // Nothing is snapped to the interval here: with three choices, 0.4 gives 0.8.
    return range.convertFrom0to1 (proportion);
}

Spec::Spec (juce::String identifier, std::vector<ParameterSpec> parameterList)
    : uniqueId (std::move (identifier)), parameters (std::move (parameterList))
{
    size_t automatable = 0;

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        auto& parameter = parameters[i];
        parameter.index = i;
        // A continuous, a choice and another continuous parameter get the indices 0, 1, 2 and the
        // automation indices 0, none, 1.
        parameter.automationIndex = parameter.isAutomatable ? std::optional<size_t> (automatable++) : std::nullopt;
    }
}

const ParameterSpec* Spec::parameter (const juce::String& parameterId) const noexcept
{
    // The result points into this Spec's own vector, so it lasts only as long as that vector is
    // unchanged.
    for (const auto& p : parameters)
        if (p.uniqueId == parameterId)
            return &p;

    return nullptr;
}
} // namespace kelvo::effect
