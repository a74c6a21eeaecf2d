#include "engine/mix/ParameterState.h"

namespace kelvo::effect
{
namespace
{
    const juce::Identifier effectParameterType { "EffectParameter" };
    const juce::Identifier idProperty { "id" };
    const juce::Identifier currentValueProperty { "currentValue" };
} // namespace

ParameterState::ParameterState (const ParameterSpec& effectSpec)
    : ParameterState (effectSpec, juce::ValueTree { effectParameterType })
{
}

ParameterState::ParameterState (const ParameterSpec& effectSpec, const juce::ValueTree& node)
    : spec (effectSpec),
      state (node),
      uniqueId (state, idProperty, nullptr, spec.uniqueId, true),
      currentValue (state, currentValueProperty, nullptr, spec.defaultValue, true)
{
    currentValue.onChange = [this] { listeners.call ([this] (Listener& l) { l.parameterValueChanged (*this); }); };
}

float ParameterState::normalisedValue() const noexcept
{
    // The spec's conversion stays finite and within [0, 1] whatever a damaged file
    // left in "currentValue".
    return spec.valueToNormalised (currentValue.get());
}
} // namespace kelvo::effect
