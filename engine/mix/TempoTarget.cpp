#include "engine/mix/TempoTarget.h"

namespace kelvo::mix
{
namespace
{
    const juce::Identifier positionId { "position" };
    const juce::Identifier tempoId { "tempo" };
    const juce::Identifier rampId { "ramp" };

    juce::ValueTree makeNode (units::Beats position, units::Tempo tempo, bool ramp)
    {
        juce::ValueTree node { TempoTarget::typeId() };
        node.setProperty (positionId, core::VarConverter<units::Beats>::toVar (position), nullptr);
        node.setProperty (tempoId, core::VarConverter<units::Tempo>::toVar (tempo), nullptr);
        node.setProperty (rampId, ramp, nullptr);
        return node;
    }
} // namespace

const juce::Identifier& TempoTarget::typeId()
{
    static const juce::Identifier id { "TempoTarget" };
    return id;
}

TempoTarget::TempoTarget (const juce::ValueTree& node, core::UndoContext* context)
    : state (node),
      undoContext (context),
      position (state, positionId, undoContext, units::Beats {}, false),
      tempo (state, tempoId, undoContext, units::Tempo {}, false),
      ramp (state, rampId, undoContext, false, false)
{
}

TempoTarget::TempoTarget (units::Beats newPosition, units::Tempo newTempo, bool newRamp, core::UndoContext* context)
    : TempoTarget (makeNode (newPosition, newTempo, newRamp), context)
{
}
} // namespace kelvo::mix
