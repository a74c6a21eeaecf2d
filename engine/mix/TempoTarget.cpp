/*
 * Gives one tempo target node typed, cached access to its position, tempo and ramp. Creating a
 * target from values first builds a complete node and then binds to it like a stored one.
 */
#include "engine/mix/TempoTarget.h"

#include "engine/mix/MixIdentifiers.h"

namespace kelvo::mix
{
namespace
{
    juce::ValueTree makeNode (units::Beats position, units::Tempo tempo, bool ramp)
    {
        juce::ValueTree node { TempoTarget::typeId() };
        // Written without undo: the node belongs to no tree yet, and adding it to the timeline is
        // the step that can be undone.
        node.setProperty (ids::position, core::VarConverter<units::Beats>::toVar (position), nullptr);
        node.setProperty (ids::tempo, core::VarConverter<units::Tempo>::toVar (tempo), nullptr);
        node.setProperty (ids::ramp, ramp, nullptr);
        return node;
    }
} // namespace

const juce::Identifier& TempoTarget::typeId()
{
    return ids::tempoTarget;
}

TempoTarget::TempoTarget (const juce::ValueTree& node, core::UndoContext* context)
    : state (node),
      undoContext (context),
      position (state, ids::position, undoContext, units::Beats {}, false),
      tempo (state, ids::tempo, undoContext, units::Tempo {}, false),
      ramp (state, ids::ramp, undoContext, false, false)
{
}

TempoTarget::TempoTarget (units::Beats newPosition, units::Tempo newTempo, bool newRamp, core::UndoContext* context)
    : TempoTarget (makeNode (newPosition, newTempo, newRamp), context)
{
}
} // namespace kelvo::mix
