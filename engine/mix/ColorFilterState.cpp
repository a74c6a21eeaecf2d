/*
 * Ties the general effect state to the colorfilter spec; the constructor without a node makes a
 * new one and delegates to the constructor that takes a node.
 */
#include "engine/mix/ColorFilterState.h"

#include "engine/mix/EffectSpecs.h"

namespace kelvo::effect
{
const juce::Identifier ColorFilterState::nodeType { "ColorFilter" };

ColorFilterState::ColorFilterState (core::UndoContext* undoContext) : ColorFilterState (juce::ValueTree { nodeType }, undoContext) {}

ColorFilterState::ColorFilterState (const juce::ValueTree& node, core::UndoContext* undoContext)
    : State (colorfilter::spec(), node, undoContext)
{
}

const Spec& ColorFilterState::effectSpec() const
{
    return colorfilter::spec();
}
} // namespace kelvo::effect
