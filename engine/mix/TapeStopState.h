#pragma once

#include "engine/mix/EffectState.h"

namespace kelvo::effect
{
/** The state of the tape-stop slow-down (slot effect): the "tapestop" spec on a
    "TapeStop" node. */
class TapeStopState final : public State
{
public:
    /** On a fresh "TapeStop" node, attached nowhere until its owner adds it. */
    explicit TapeStopState (core::UndoContext* undoContext);

    /** On an existing effect node, completed without undo where parts are missing. */
    TapeStopState (const juce::ValueTree& node, core::UndoContext* undoContext);

    const Spec& effectSpec() const override;
    std::unique_ptr<Processor> buildProcessor() const override;

    /** The node type of a fresh state of this kind. */
    static const juce::Identifier nodeType;
};
} // namespace kelvo::effect
