/*
 * Binds the effect state on "Noise" nodes to the noise spec, which the constructors pass to the
 * base class and effectSpec returns.
 */
#include "engine/mix/NoiseState.h"

#include "engine/mix/EffectSpecs.h"

namespace kelvo::effect
{
const juce::Identifier NoiseState::nodeType { "Noise" };

NoiseState::NoiseState (core::UndoContext* undoContext) : NoiseState (juce::ValueTree { nodeType }, undoContext) {}

NoiseState::NoiseState (const juce::ValueTree& node, core::UndoContext* undoContext)
    : State (noise::spec(), node, undoContext)
{
}

const Spec& NoiseState::effectSpec() const
{
    return noise::spec();
}
} // namespace kelvo::effect
