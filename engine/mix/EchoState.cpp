/*
 * Ties the general effect state to the echo spec; without a given node, construction starts from a
 * new, empty "Echo" node.
 */
#include "engine/mix/EchoState.h"

#include "engine/mix/EffectSpecs.h"

namespace kelvo::effect
{
const juce::Identifier EchoState::nodeType { "Echo" };

EchoState::EchoState (core::UndoContext* undoContext) : EchoState (juce::ValueTree { nodeType }, undoContext) {}

EchoState::EchoState (const juce::ValueTree& node, core::UndoContext* undoContext)
    : State (echo::spec(), node, undoContext)
{
}

const Spec& EchoState::effectSpec() const
{
    return echo::spec();
}
} // namespace kelvo::effect
