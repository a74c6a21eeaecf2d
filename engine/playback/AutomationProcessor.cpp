/*
 * Samples automation curves at block boundaries and fills the gaps with linear ramps. The
 * smoothers come from arming or, when there are none, from the first non-empty list loaded, and
 * each curve is matched to its smoother by index alone. While no list is bound, jumping and
 * following leave the smoothers as they are.
 */
#include "engine/playback/AutomationProcessor.h"

#include "engine/mix/EffectSpec.h"
#include "engine/mix/AutomationList.h"

#include <cmath>
#include <limits>

namespace kelvo::effect
{
namespace
{
    int rampLengthInSamples (double sampleRate) noexcept
    {
        // The float constant lies just under 0.02, so flooring gives 959 samples at 48 kHz, not
        // 960.
        return static_cast<int> (std::floor (static_cast<double> (AutomationProcessor::rampSeconds) * sampleRate));
    }
} // namespace

void AutomationProcessor::arm (const Spec& spec)
{
    smoothers.clear();
    for (const auto& parameter : spec.parameters)
        if (parameter.isAutomatable)
            smoothers.emplace_back (0.0f);
}

void AutomationProcessor::load (const AutomationList* newList)
{
    if (newList != nullptr && smoothers.empty())
    {
        smoothers.reserve (newList->size());
        for (size_t i = 0; i < newList->size(); ++i)
        {
            auto& smoother = smoothers.emplace_back (newList->getAutomation (i).getParameter().normalisedValue());
            smoother.reset (rampLengthInSamples (sampleRate));
        }
    }

    // Unbinding keeps the smoothers and their values, so a later list must have the same count; a
    // mismatch also drops the list bound before.
    list = (newList != nullptr && newList->size() == smoothers.size()) ? newList : nullptr;
    jassert (newList == nullptr || list != nullptr);
}

void AutomationProcessor::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    for (auto& smoother : smoothers)
        smoother.reset (rampLengthInSamples (sampleRate));
}

void AutomationProcessor::jump (units::Beats position) noexcept
{
    if (list == nullptr)
        return;

    for (size_t i = 0; i < smoothers.size(); ++i)
    {
        const auto value = list->getAutomation (i).valueAt (position);
        if (std::isfinite (value))
            smoothers[i].setCurrentAndTargetValue (juce::jlimit (0.0f, 1.0f, value));
    }
}

void AutomationProcessor::follow (units::Beats position) noexcept
{
    if (list == nullptr)
        return;

    for (size_t i = 0; i < smoothers.size(); ++i)
    {
        const auto value = list->getAutomation (i).valueAt (position);
        // This must precede the clamp, which would turn an infinity into 0 or 1 and let NaN
        // through.
        if (! std::isfinite (value))
            continue;

        const auto target = juce::jlimit (0.0f, 1.0f, value);
        auto& smoother = smoothers[i];
        if (approximatelyEqual (target, smoother.getTargetValue()))
            continue;

        // With a ramp length of zero the smoother takes the value at once.
        smoother.setTargetValue (target);
    }
}

bool AutomationProcessor::anyRamping (std::initializer_list<size_t> automationIndexes) const noexcept
{
    for (auto index : automationIndexes)
        if (smoothers[index].isSmoothing())
            return true;
    return false;
}

bool AutomationProcessor::approximatelyEqual (float a, float b) noexcept
{
    const auto difference = std::abs (a - b);
    // Near zero the relative tolerance shrinks away, so 0 and 1e-39 count as equal only through
    // the second test.
    return difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b))
        || difference < std::numeric_limits<float>::min();
}
} // namespace kelvo::effect
