#pragma once

#include "engine/core/CachedProperty.h"
#include "engine/core/UndoContext.h"
#include "engine/mix/AutomationList.h"
#include "engine/mix/ParameterState.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

namespace kelvo::mix
{
class ClipTransition;
}

namespace kelvo::effect
{
class Processor;

/** The persistent description of one effect inside a clip transition: its kind, whether it is
    bypassed, each parameter's current value and, for every automatable parameter, its
    automation over the mix timeline. A typed view over the effect's node, which it completes
    (without undo) when parts are missing.

    One subclass per kind, each a KindState that adds only `effectSpec` and `buildProcessor`.
    Built, edited and destroyed on the message thread. The renderer reads `bypass`, the
    parameters' current values and the automations' curves (see ParameterAutomation) while it
    holds the owning transition's effects mutex.
*/
class State
{
public:
    virtual ~State();

    State (const State&) = delete;
    State& operator= (const State&) = delete;

    /** The kind's static spec. Any thread. */
    virtual const Spec& effectSpec() const = 0;

    /** A new processor of this kind, armed with the spec and not yet bound; the
        caller owns it. Message thread. */
    virtual std::unique_ptr<Processor> buildProcessor() const = 0;

    /** The first automation whose parameter has this id, or null when there is none. */
    ParameterAutomation* automationWithId (const juce::String& parameterId) const;

    /** Parameters in spec order; all exist whatever the node held. */
    size_t getNumParameters() const noexcept { return parameters.size(); }
    const ParameterState& getParameter (size_t index) const { return *parameters.at (index); }
    ParameterState& getParameter (size_t index) { return *parameters.at (index); }

    /** One automation per automatable parameter, in spec order. */
    const AutomationList& getAutomationList() const noexcept { return *automationList; }
    AutomationList& getAutomationList() noexcept { return *automationList; }

    /** Any thread. */
    bool isBypassed() const noexcept { return bypass.get(); }

    /** The transition that owns this effect; null when there is none or it is gone. Message
        thread. */
    mix::ClipTransition* getParentTransition() const noexcept;
    void setParentTransition (mix::ClipTransition* transition);

    juce::ValueTree getState() const { return state; }
    core::UndoContext* getUndoContext() const noexcept { return undoContext; }

protected:
    /** Completes the node (without undo) and builds the parameters and automations on it.
        An invalid node gives parameters and automations on fresh nodes attached nowhere. */
    State (const Spec& effectSpec, const juce::ValueTree& node, core::UndoContext* undoContext);

private:
    juce::ValueTree state;
    core::UndoContext* undoContext;

public:
    /** "bypass": never written by building and never undoable. The audio thread reads it. */
    core::AtomicCachedProperty<bool> bypass;

    /** "id": the kind's spec id, written when missing. Never undoable. */
    core::CachedProperty<juce::String> uniqueId;

private:
    std::vector<std::unique_ptr<ParameterState>> parameters;
    std::unique_ptr<AutomationList> automationList;
    juce::WeakReference<mix::ClipTransition> parentTransition;
};
} // namespace kelvo::effect
