/*
 * Ties the volume effect to one spec: the fresh-node constructor delegates to the other, which
 * hands volume::spec() to State, and effectSpec() returns that same spec.
 */
#include "engine/mix/VolumeState.h"

#include "engine/mix/EffectSpecs.h"

namespace kelvo::effect
{
const juce::Identifier VolumeState::nodeType { "Volume" };

VolumeState::VolumeState (core::UndoContext* undoContext) : VolumeState (juce::ValueTree { nodeType }, undoContext) {}

VolumeState::VolumeState (const juce::ValueTree& node, core::UndoContext* undoContext)
    : State (volume::spec(), node, undoContext)
{
}

const Spec& VolumeState::effectSpec() const
{
    return volume::spec();
}
} // namespace kelvo::effect
