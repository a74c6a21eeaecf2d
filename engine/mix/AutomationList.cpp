// GCC 12 takes juce::ListenerList::call for keeping the address of its local iterator (it
// removes it again before returning); the warning is false. Dropped once the build says so.
#pragma GCC diagnostic ignored "-Wdangling-pointer"

#include "engine/mix/AutomationList.h"

namespace kelvo::effect
{
AutomationList::~AutomationList()
{
    while (! automations.empty())
        automations.pop_back();
}

void AutomationList::append (std::unique_ptr<ParameterAutomation> automation)
{
    automation->addListener (this);
    automations.push_back (std::move (automation));
}

void AutomationList::parameterAutomationAssignmentChanged (const ParameterAutomation& automation)
{
    listeners.call ([&automation] (ParameterAutomation::Listener& l) { l.parameterAutomationAssignmentChanged (automation); });
}

void AutomationList::parameterAutomationCurveChanged (const ParameterAutomation& automation)
{
    listeners.call ([&automation] (ParameterAutomation::Listener& l) { l.parameterAutomationCurveChanged (automation); });
}
} // namespace kelvo::effect
