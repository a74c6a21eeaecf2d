#pragma once

#include "engine/mix/EffectState.h"

#include <memory>

namespace kelvo::effect
{
/** Builds the effect state that an effect node's "id" names. */
class Factory
{
public:
    /** The state of the kind whose spec id equals the node's "id" exactly, built on
        the node with the transition's undo context and linked to the transition; empty when
        the id names no kind (callers treat that as an empty slot). Message thread. */
    static std::unique_ptr<State> buildFromState (const juce::ValueTree& node, mix::ClipTransition& transition);
};
} // namespace kelvo::effect
