/*
 * Binds the shared State to the reverb spec; the fresh-node constructor delegates to the other
 * one, so both set up the base in the same way.
 */
#include "engine/mix/ReverbState.h"

#include "engine/mix/EffectSpecs.h"

namespace kelvo::effect
{
const juce::Identifier ReverbState::nodeType { "Reverb" };

ReverbState::ReverbState (core::UndoContext* undoContext) : ReverbState (juce::ValueTree { nodeType }, undoContext) {}

ReverbState::ReverbState (const juce::ValueTree& node, core::UndoContext* undoContext)
    : State (reverb::spec(), node, undoContext)
{
}

const Spec& ReverbState::effectSpec() const
{
    return reverb::spec();
}
} // namespace kelvo::effect
