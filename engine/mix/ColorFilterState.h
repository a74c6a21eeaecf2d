#pragma once

#include "engine/mix/EffectState.h"

namespace kelvo::effect
{
/** The state of the one-knob colour filter (low-pass one way, high-pass the other) (fixed:
    every transition has one): the "colorfilter" spec on a "ColorFilter" node. */
class ColorFilterState final : public State
{
public:
    /** On a fresh "ColorFilter" node, attached nowhere until its owner adds it. */
    explicit ColorFilterState (core::UndoContext* undoContext);

    /** On an existing effect node, completed without undo where parts are missing. */
    ColorFilterState (const juce::ValueTree& node, core::UndoContext* undoContext);

    const Spec& effectSpec() const override;
    std::unique_ptr<Processor> buildProcessor() const override;

    /** The node type of a fresh state of this kind. */
    static const juce::Identifier nodeType;
};
} // namespace kelvo::effect
