/*
 * Ties the shared filter spec to the effect state base: both constructors end in the base class,
 * which gets the same spec that effectSpec hands out.
 */
#include "engine/mix/FilterState.h"

#include "engine/mix/EffectSpecs.h"

namespace kelvo::effect
{
const juce::Identifier FilterState::nodeType { "Filter" };

FilterState::FilterState (core::UndoContext* undoContext) : FilterState (juce::ValueTree { nodeType }, undoContext) {}

FilterState::FilterState (const juce::ValueTree& node, core::UndoContext* undoContext)
    : State (filter::spec(), node, undoContext)
{
}

const Spec& FilterState::effectSpec() const
{
    return filter::spec();
}
} // namespace kelvo::effect
