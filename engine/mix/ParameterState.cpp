/*
 * Binds one parameter's spec to a tree node through two cached properties and passes value changes
 * on to listeners.
 */
#include "engine/mix/ParameterState.h"

#include "engine/mix/MixIdentifiers.h"

namespace kelvo::effect
{
ParameterState::ParameterState (const ParameterSpec& effectSpec)
    : ParameterState (effectSpec, juce::ValueTree { mix::ids::effectParameter })
{
}

// The class must keep declaring spec and state before the cached properties, whose initialisers
// use both.
ParameterState::ParameterState (const ParameterSpec& effectSpec, const juce::ValueTree& node)
    : spec (effectSpec),
      state (node),
      uniqueId (state, mix::ids::id, nullptr, spec.uniqueId, true),
      currentValue (state, mix::ids::currentValue, nullptr, spec.defaultValue, true)
{
    // The captured this stays valid because the class cannot be copied or moved.
    currentValue.onChange = [this] { listeners.call ([this] (Listener& l) { l.parameterValueChanged (*this); }); };
}

float ParameterState::normalisedValue() const noexcept
{
    // The spec's conversion stays finite and within [0, 1] whatever a damaged file
    // left in "currentValue".
    return spec.valueToNormalised (currentValue.get());
}
} // namespace kelvo::effect
