#include "engine/core/VarConverter.h"

namespace kelvo::core::rangetext
{
juce::String format (double start, double end)
{
    constexpr int decimals = 15;
    return juce::String (start, decimals) + "," + juce::String (end, decimals);
}

std::pair<double, double> parse (const juce::String& text)
{
    const auto first = text.upToFirstOccurrenceOf (",", false, false);
    const auto second = text.fromFirstOccurrenceOf (",", false, false).upToFirstOccurrenceOf (",", false, false);
    return { first.getDoubleValue(), second.getDoubleValue() };
}
} // namespace kelvo::core::rangetext
