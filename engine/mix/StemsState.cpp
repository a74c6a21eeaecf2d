/*
 * Ties the general effect State to the stems spec: both constructors end in the same base call,
 * and effectSpec() answers with that same spec.
 */
#include "engine/mix/StemsState.h"

#include "engine/mix/EffectSpecs.h"

namespace kelvo::effect
{
const juce::Identifier StemsState::nodeType { "Stems" };

StemsState::StemsState (core::UndoContext* undoContext) : StemsState (juce::ValueTree { nodeType }, undoContext) {}

StemsState::StemsState (const juce::ValueTree& node, core::UndoContext* undoContext)
    : State (stems::spec(), node, undoContext)
{
}

const Spec& StemsState::effectSpec() const
{
    return stems::spec();
}
} // namespace kelvo::effect
