#pragma once

#include "engine/mix/EffectState.h"

namespace kelvo::effect
{
/** The state of the level of each stem (bass, drums, vocals, other) (the transition's optional
    stem effect): the "stems" spec on a "Stems" node. */
class StemsState final : public State
{
public:
    /** On a fresh "Stems" node, attached nowhere until its owner adds it. */
    explicit StemsState (core::UndoContext* undoContext);

    /** On an existing effect node, completed without undo where parts are missing. */
    StemsState (const juce::ValueTree& node, core::UndoContext* undoContext);

    const Spec& effectSpec() const override;
    std::unique_ptr<Processor> buildProcessor() const override;

    /** The node type of a fresh state of this kind. */
    static const juce::Identifier nodeType;
};
} // namespace kelvo::effect
