/*
 * Finds an effect's automation by a linear scan over the engine's list and orders an automation's
 * two end values.
 */
#include "ui/transitions/AutomationLookup.h"

#include "ui/bridge/Bound.h"

#include <algorithm>

namespace transitions
{
std::optional<AutomationHandle> automationByParameterKey (EffectHandle effect, const QString& key)
{
    const auto count = MIXWELL_ENGINE (transitionEffect_numAutomations) (effect);
    for (std::int64_t i = 0; i < count; ++i)
    {
        const AutomationHandle automation = MIXWELL_ENGINE (transitionEffect_automation) (effect, i);
        // Null entries are passed over before their target is read; with duplicate keys the lowest
        // index wins.
        if (automation && parameterIdOf (MIXWELL_ENGINE (effectParameterAutomation_target) (automation)) == key)
            return automation;
    }
    return std::nullopt;
}

std::pair<double, double> automationValueRange (AutomationHandle automation)
{
    const double start = MIXWELL_ENGINE (effectParameterAutomation_startValue) (automation);
    const double end = MIXWELL_ENGINE (effectParameterAutomation_endValue) (automation);
    // A curve falling from 0.8 to 0.2 gives 0.2 first, then 0.8.
    return { std::min (start, end), std::max (start, end) };
}
} // namespace transitions
