/*
 * Owns an effect state's automations and relays their events; append() connects each one, after
 * which its assignment and curve changes reach the list's listeners.
 */
#include "engine/mix/AutomationList.h"

namespace kelvo::effect
{
AutomationList::~AutomationList()
{
    // Deletes from last to first inside the body, while `listeners` still exists.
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
