/*
 * Writes two doubles as comma-separated text and reads them back, bounding each on its own;
 * putting them in order is left to the caller.
 */
#include "engine/core/VarConverter.h"

#include <cmath>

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
    // Finiteness is tested first, as the clamp would pass NaN on and turn infinity into the bound.
    const auto bounded = [] (double value) { return std::isfinite (value) ? units::withinUsableBeats (value) : 0.0; };
    return { bounded (first.getDoubleValue()), bounded (second.getDoubleValue()) };
}
} // namespace kelvo::core::rangetext
