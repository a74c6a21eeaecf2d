#pragma once

#include "engine/mix/EffectState.h"

namespace kelvo::effect
{
/** The state of a reverb (slot effect): the "reverb" spec on a "Reverb" node. */
class ReverbState final : public State
{
public:
    /** On a fresh "Reverb" node, attached nowhere until its owner adds it. */
    explicit ReverbState (core::UndoContext* undoContext);

    /** On an existing effect node, completed without undo where parts are missing. */
    ReverbState (const juce::ValueTree& node, core::UndoContext* undoContext);

    const Spec& effectSpec() const override;
    std::unique_ptr<Processor> buildProcessor() const override;

    /** The node type of a fresh state of this kind. */
    static const juce::Identifier nodeType;
};
} // namespace kelvo::effect
