/*
 * Ties the general effect state to the eq spec; without a given node, construction starts from a
 * new, empty "EQ" node.
 */
#include "engine/mix/EQState.h"

#include "engine/mix/EffectSpecs.h"

namespace kelvo::effect
{
const juce::Identifier EQState::nodeType { "EQ" };

EQState::EQState (core::UndoContext* undoContext) : EQState (juce::ValueTree { nodeType }, undoContext) {}

EQState::EQState (const juce::ValueTree& node, core::UndoContext* undoContext)
    : State (eq::spec(), node, undoContext)
{
}

const Spec& EQState::effectSpec() const
{
    return eq::spec();
}
} // namespace kelvo::effect
