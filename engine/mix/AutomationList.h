#pragma once

#include "engine/mix/ParameterAutomation.h"

#include <memory>
#include <vector>

namespace kelvo::effect
{
/** The automations of one effect state, one per automatable parameter in spec order,
    on its "EffectAutomationList" node. It listens to each of them and passes both events on,
    unchanged, to its own listeners (the owning clip transition, the processors' buses).

    The list of automations is fixed once the effect state is built, so the renderer may walk
    it; listeners and events are message-thread only.
*/
class AutomationList : private ParameterAutomation::Listener
{
public:
    explicit AutomationList (const juce::ValueTree& node) : state (node) {}
    ~AutomationList() override;

    AutomationList (const AutomationList&) = delete;
    AutomationList& operator= (const AutomationList&) = delete;

    size_t size() const noexcept { return automations.size(); }
    const ParameterAutomation& getAutomation (size_t index) const { return *automations.at (index); }
    ParameterAutomation& getAutomation (size_t index) { return *automations.at (index); }

    /** Takes ownership and starts listening to it. Only the effect state calls this, while it
        is being built. */
    void append (std::unique_ptr<ParameterAutomation> automation);

    void addListener (ParameterAutomation::Listener* listener) { listeners.add (listener); }
    void removeListener (ParameterAutomation::Listener* listener) { listeners.remove (listener); }

    juce::ValueTree getState() const { return state; }

private:
    void parameterAutomationAssignmentChanged (const ParameterAutomation& automation) override;
    void parameterAutomationCurveChanged (const ParameterAutomation& automation) override;

    juce::ValueTree state;
    juce::ListenerList<ParameterAutomation::Listener> listeners;
    std::vector<std::unique_ptr<ParameterAutomation>> automations;
};
} // namespace kelvo::effect
