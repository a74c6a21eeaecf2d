#pragma once

#include "engine/mix/EffectState.h"

namespace kelvo::effect
{
/** The state of a resonant filter with a cutoff sweep (slot effect): the "filter" spec
    on a "Filter" node. */
class FilterState final : public State
{
public:
    /** On a fresh "Filter" node, attached nowhere until its owner adds it. */
    explicit FilterState (core::UndoContext* undoContext);

    /** On an existing effect node, completed without undo where parts are missing. */
    FilterState (const juce::ValueTree& node, core::UndoContext* undoContext);

    const Spec& effectSpec() const override;
    std::unique_ptr<Processor> buildProcessor() const override;

    /** The node type of a fresh state of this kind. */
    static const juce::Identifier nodeType;
};
} // namespace kelvo::effect
