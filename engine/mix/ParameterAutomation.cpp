/*
 * Keeps the curve of an automated parameter in step with its node, switching between a ramp and
 * the parameter's constant value. Changes come in two ways: assign and unassign write the node
 * themselves with the tree callbacks ignored, while undo, redo and other edits of the node arrive
 * through those callbacks. Both ways swap the curve in installCurve, which also connects the new
 * curve's change notices, and only then tell the listeners.
 */
#include "engine/mix/ParameterAutomation.h"

#include "engine/mix/ClipTransition.h"
#include "engine/mix/ConstantValue.h"
#include "engine/mix/CrossoverRamp.h"
#include "engine/mix/EffectState.h"
#include "engine/mix/MixIdentifiers.h"

#include <mutex>

namespace kelvo::effect
{
ParameterAutomation::ParameterAutomation (const juce::ValueTree& node, State& owningEffect,
                                          ParameterState& automatedParameter)
    : state (node),
      mirror (state, mix::ids::mirror, nullptr, false, false),
      effect (owningEffect),
      parameter (automatedParameter),
      targetId (state, mix::ids::targetId, nullptr, parameter.spec.uniqueId, true)
{
    // The ramp is looked for first because an assigned node carries "NonDefault" as well; testing
    // the property first would turn it into a constant.
    if (const auto rampNode = state.getChildWithName (mix::ids::crossoverRamp); rampNode.isValid())
    {
        curve = makeRamp (rampNode);
    }
    else if (state.hasProperty (mix::ids::nonDefault))
    {
        curve = std::make_unique<ConstantValue> (parameter);
    }
    else if (parameter.spec.usesCrossoverRamp)
    {
        juce::ValueTree emptyRamp { mix::ids::crossoverRamp };

        if (state.isValid())
            state.appendChild (emptyRamp, nullptr);

        curve = makeRamp (emptyRamp);
    }
    else
    {
        curve = std::make_unique<ConstantValue> (parameter);
    }

    // The node is listened to last, so the empty ramp appended above doesn't come back as a
    // change.
    connectAutomationCurveCallbacks();
    state.addListener (this);
}

ParameterAutomation::~ParameterAutomation()
{
    state.removeListener (this);
    // Needed with a ramp too: an earlier constant curve may have registered this listener, and
    // switching to a ramp doesn't unregister it.
    parameter.removeListener (this);
    curve.reset();
}

CrossoverRamp* ParameterAutomation::getRamp() const noexcept
{
    return dynamic_cast<CrossoverRamp*> (curve.get());
}

void ParameterAutomation::assign()
{
    juce::ValueTree rampNode { mix::ids::crossoverRamp };
    // The ramp is built on the same node that is appended below, so curve and tree share their
    // points from the start.
    auto ramp = makeRamp (rampNode);

    // The previous value is put back afterwards, not plain false, so an outer edit that already
    // set the flag keeps it.
    const auto wasIgnoring = std::exchange (ignoreTreeChanges, true);
    auto* um = undoManager();
    removeAllChildren (um);
    state.appendChild (rampNode, um);
    markAsNonDefault();
    installCurve (std::move (ramp));
    ignoreTreeChanges = wasIgnoring;

    notifyAutomationAssignmentChanged();
}

void ParameterAutomation::unassign()
{
    const auto wasIgnoring = std::exchange (ignoreTreeChanges, true);
    installCurve (std::make_unique<ConstantValue> (parameter));
    removeAllChildren (undoManager());
    markAsNonDefault();
    ignoreTreeChanges = wasIgnoring;

    notifyAutomationAssignmentChanged();
}

void ParameterAutomation::markAsNonDefault()
{
    state.setProperty (mix::ids::nonDefault, "Yes", undoManager());
}

void ParameterAutomation::notifyAutomationAssignmentChanged()
{
    listeners.call ([this] (Listener& l) { l.parameterAutomationAssignmentChanged (*this); });
}

void ParameterAutomation::notifyAutomationCurveChanged()
{
    listeners.call ([this] (Listener& l) { l.parameterAutomationCurveChanged (*this); });
}

void ParameterAutomation::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    // Only a ramp decides the assignment; anything else under the node is left alone.
    if (ignoreTreeChanges || parent != state || ! child.hasType (mix::ids::crossoverRamp))
        return;

    // A ramp added beside an existing one takes over as the curve.
    installCurve (makeRamp (child));
    notifyAutomationAssignmentChanged();
}

void ParameterAutomation::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    if (ignoreTreeChanges || parent != state || ! child.hasType (mix::ids::crossoverRamp))
        return;

    // The automation stays assigned while the node still holds a ramp, so that the file and
    // the playback agree.
    if (const auto remaining = state.getChildWithName (mix::ids::crossoverRamp); remaining.isValid())
    {
        // With ramps A and B on the node and the curve on A, removing B changes nothing, while
        // removing A moves the curve to B.
        if (const auto* ramp = getRamp(); ramp != nullptr && ramp->getState() != child)
            return;

        installCurve (makeRamp (remaining));
    }
    else
    {
        installCurve (std::make_unique<ConstantValue> (parameter));
    }

    notifyAutomationAssignmentChanged();
}

void ParameterAutomation::parameterValueChanged (const ParameterState&)
{
    // A ramp does not depend on the current value once it has points; its listeners are told
    // by the ramp itself.
    if (! isAssigned())
        notifyAutomationCurveChanged();
}

std::unique_ptr<Curve> ParameterAutomation::makeRamp (const juce::ValueTree& rampNode) const
{
    return std::make_unique<CrossoverRamp> (rampNode, parameter, effect.getUndoContext());
}

void ParameterAutomation::installCurve (std::unique_ptr<Curve> newCurve)
{
    // The renderer evaluates curves while it holds the transition's effects mutex, so the
    // exchange happens under it and the old curve dies only after the lock is released.
    if (auto* transition = effect.getParentTransition())
    {
        const std::scoped_lock lock (transition->effectsMutex);
        curve.swap (newCurve);
    }
    else
    {
        // The mutex belongs to the parent transition, so an effect without one has nothing to
        // lock.
        curve.swap (newCurve);
    }

    newCurve.reset();
    connectAutomationCurveCallbacks();
}

void ParameterAutomation::connectAutomationCurveCallbacks()
{
    // The callback sits on the ramp object, so each new ramp needs its own. It may capture this
    // because the automation owns the ramp.
    if (auto* ramp = getRamp())
        ramp->onPointsChanged = [this] { notifyAutomationCurveChanged(); };
    else
        parameter.addListener (this); // once: the list keeps one registration per listener
}

void ParameterAutomation::removeAllChildren (juce::UndoManager* um)
{
    // Runs from the last child down so that a removal doesn't shift the indices still to come.
    for (auto i = state.getNumChildren(); --i >= 0;)
        state.removeChild (i, um);
}

juce::UndoManager* ParameterAutomation::undoManager() const noexcept
{
    return core::effectiveUndoManager (effect.getUndoContext());
}
} // namespace kelvo::effect
