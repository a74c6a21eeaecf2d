#pragma once

#include "engine/mix/EffectState.h"

namespace kelvo::effect
{
/** The state of a tempo-synced or free echo (slot effect): the "echo" spec on a "Echo"
    node. */
class EchoState final : public State
{
public:
    /** On a fresh "Echo" node, attached nowhere until its owner adds it. */
    explicit EchoState (core::UndoContext* undoContext);

    /** On an existing effect node, completed without undo where parts are missing. */
    EchoState (const juce::ValueTree& node, core::UndoContext* undoContext);

    const Spec& effectSpec() const override;
    std::unique_ptr<Processor> buildProcessor() const override;

    /** The node type of a fresh state of this kind. */
    static const juce::Identifier nodeType;
};
} // namespace kelvo::effect
