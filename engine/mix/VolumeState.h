#pragma once

#include "engine/mix/EffectState.h"

namespace kelvo::effect
{
/** The state of the volume of the incoming or outgoing clip (fixed: every transition has one):
    the "volume" spec on a "Volume" node. */
class VolumeState final : public State
{
public:
    /** On a fresh "Volume" node, attached nowhere until its owner adds it. */
    explicit VolumeState (core::UndoContext* undoContext);

    /** On an existing effect node, completed without undo where parts are missing. */
    VolumeState (const juce::ValueTree& node, core::UndoContext* undoContext);

    const Spec& effectSpec() const override;
    std::unique_ptr<Processor> buildProcessor() const override;

    /** The node type of a fresh state of this kind. */
    static const juce::Identifier nodeType;
};
} // namespace kelvo::effect
