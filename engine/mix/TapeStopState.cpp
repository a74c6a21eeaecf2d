/*
 * Ties the general effect State to the tape-stop spec: a fresh state makes its own node and then
 * takes the same path as an existing one.
 */
#include "engine/mix/TapeStopState.h"

#include "engine/mix/EffectSpecs.h"

namespace kelvo::effect
{
const juce::Identifier TapeStopState::nodeType { "TapeStop" };

TapeStopState::TapeStopState (core::UndoContext* undoContext) : TapeStopState (juce::ValueTree { nodeType }, undoContext) {}

TapeStopState::TapeStopState (const juce::ValueTree& node, core::UndoContext* undoContext)
    : State (tapestop::spec(), node, undoContext)
{
}

const Spec& TapeStopState::effectSpec() const
{
    return tapestop::spec();
}
} // namespace kelvo::effect
