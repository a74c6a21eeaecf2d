#pragma once

#include "engine/mix/EffectState.h"

namespace kelvo::effect
{
/** The state of the three-band EQ (fixed: every transition has one): the "eq" spec on
    a "EQ" node. */
class EQState final : public State
{
public:
    /** On a fresh "EQ" node, attached nowhere until its owner adds it. */
    explicit EQState (core::UndoContext* undoContext);

    /** On an existing effect node, completed without undo where parts are missing. */
    EQState (const juce::ValueTree& node, core::UndoContext* undoContext);

    const Spec& effectSpec() const override;
    std::unique_ptr<Processor> buildProcessor() const override;

    /** The node type of a fresh state of this kind. */
    static const juce::Identifier nodeType;
};
} // namespace kelvo::effect
