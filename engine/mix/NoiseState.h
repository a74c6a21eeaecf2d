#pragma once

#include "engine/mix/EffectState.h"

namespace kelvo::effect
{
/** The state of a filtered noise riser (slot effect): the "noise" spec on a "Noise"
    node. */
class NoiseState final : public State
{
public:
    /** On a fresh "Noise" node, attached nowhere until its owner adds it. */
    explicit NoiseState (core::UndoContext* undoContext);

    /** On an existing effect node, completed without undo where parts are missing. */
    NoiseState (const juce::ValueTree& node, core::UndoContext* undoContext);

    const Spec& effectSpec() const override;
    std::unique_ptr<Processor> buildProcessor() const override;

    /** The node type of a fresh state of this kind. */
    static const juce::Identifier nodeType;
};
} // namespace kelvo::effect
