#pragma once

#include "engine/core/CachedProperty.h"
#include "engine/mix/Curve.h"
#include "engine/mix/ParameterState.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace kelvo::effect
{
class State;
class CrossoverRamp;

/** The automation of one parameter of an effect state, on an "EffectParameterAutomation" node.

    It has three states, told by its node alone: assigned (a "CrossoverRamp" child: the curve is
    a CrossoverRamp over it), unassigned by the user ("NonDefault" and no ramp: the parameter's
    constant value) and untouched (neither: a ramp for parameters whose spec asks for
    one, the constant value otherwise). Undo and redo of an assignment reach it through its node.

    Message thread, except `valueAt` and `getCurve`, which the renderer calls while it holds the
    owning transition's effects mutex: the curve is replaced only under that mutex.
*/
class ParameterAutomation : private juce::ValueTree::Listener, private ParameterState::Listener
{
public:
    /** Told on the message thread, synchronously with the change. */
    class Listener
    {
    public:
        virtual void parameterAutomationAssignmentChanged (const ParameterAutomation&) {}
        virtual void parameterAutomationCurveChanged (const ParameterAutomation&) {}
        virtual ~Listener() = default;
    };

    /** Chooses the curve from the node (creating an empty "CrossoverRamp" child without undo for
        an untouched parameter that asks for one), then listens to the node. */
    ParameterAutomation (const juce::ValueTree& node, State& owningEffect, ParameterState& automatedParameter);
    ~ParameterAutomation() override;

    ParameterAutomation (const ParameterAutomation&) = delete;
    ParameterAutomation& operator= (const ParameterAutomation&) = delete;

    /** The curve's normalised value at `position`. See the class note on threads. */
    float valueAt (units::Beats position) const { return curve->valueAt (position); }

    /** The current curve, never absent; owned by this automation. See the class note on threads. */
    const Curve& getCurve() const noexcept { return *curve; }

    /** The ramp when the automation is assigned, otherwise null. Owned by this automation and
        replaced when the assignment changes. Message thread. */
    CrossoverRamp* getRamp() const noexcept;
    bool isAssigned() const noexcept { return getRamp() != nullptr; }

    /** Makes the automation follow a new, empty ramp: removes every child of the node (the last
        first), appends a new "CrossoverRamp" and marks the node "NonDefault", all through the
        effect's undo context; then installs the ramp and tells the listeners. */
    void assign();

    /** Makes the automation constant: installs the parameter's constant value, removes every
        child of the node (the last first) and marks it "NonDefault", through the effect's undo
        context, then tells the listeners. */
    void unassign();

    /** Records that the user decided this automation's assignment: "NonDefault" = "Yes", through
        the effect's undo context. */
    void markAsNonDefault();

    void notifyAutomationAssignmentChanged();
    void notifyAutomationCurveChanged();

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    const ParameterState& getParameter() const noexcept { return parameter; }
    ParameterState& getParameter() noexcept { return parameter; }
    const State& getEffect() const noexcept { return effect; }
    State& getEffect() noexcept { return effect; }
    juce::ValueTree getState() const { return state; }

    /** "targetId": the id of the automated parameter. */
    juce::String getTargetId() const { return targetId.get(); }

    /** While set, child changes of the node are ignored (an edit of this automation is under
        way). Message thread. */
    bool ignoreTreeChanges = false;

private:
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void parameterValueChanged (const ParameterState&) override;

    std::unique_ptr<Curve> makeRamp (const juce::ValueTree& rampNode) const;
    void installCurve (std::unique_ptr<Curve> newCurve);
    void connectAutomationCurveCallbacks();
    void removeAllChildren (juce::UndoManager* undoManager);
    juce::UndoManager* undoManager() const noexcept;

    juce::ValueTree state;
    // "mirror" stays in the node; nothing in the engine changes or evaluates it.
    core::CachedProperty<bool> mirror;
    juce::ListenerList<Listener> listeners;
    State& effect;
    ParameterState& parameter;
    core::CachedProperty<juce::String> targetId;
    std::unique_ptr<Curve> curve;
};
} // namespace kelvo::effect
