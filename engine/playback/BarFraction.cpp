/*
 * Maps a normalised rate to a note length or to a free-running frequency. Both note lists are
 * built on first use and kept, so a lookup can return a reference into them. Rates are sanitised
 * before they become an index or a frequency.
 */
#include "engine/playback/BarFraction.h"

#include <cmath>

namespace kelvo::units
{
double BarFraction::lengthInBars() const noexcept
{
    const double bars = static_cast<double> (numerator) / static_cast<double> (denominator);

    switch (modifier)
    {
        case dotted: return bars * 1.5;
        case triplet: return bars * 2.0 / 3.0;
        default: return bars;
    }
}

BarFraction BarFraction::toTriplet() const noexcept
{
    // Halving turns 1/8 into 1/4 triplet, a sixth of a bar; 1/1 has no denominator to halve, so
    // its numerator doubles to 2/1 triplet, 4/3 bars.
    if (numerator == 1 && denominator >= 2)
        return { numerator, static_cast<uint16_t> (denominator / 2), triplet };

    return { static_cast<uint16_t> (numerator * 2), denominator, triplet };
}

std::vector<BarFraction> BarFraction::timeSortedList (bool includeTriplets, bool)
{
    static constexpr BarFraction bases[] = { { 1, 64 }, { 1, 32 }, { 1, 16 }, { 1, 8 },
                                             { 1, 4 },  { 1, 2 },  { 1, 1 },  { 2, 1 } };
    std::vector<BarFraction> list;
    list.reserve (std::size (bases) * 3);

    for (const auto& base : bases)
    {
        list.push_back (base);
        list.push_back (includeTriplets ? base.toTriplet() : base);
        list.push_back (base);
    }

    return list;
}

namespace rate
{
    const std::vector<BarFraction>& barFractionList()
    {
        static const auto list = BarFraction::timeSortedList (false);
        return list;
    }

    const std::vector<BarFraction>& barFractionListWithTriplets()
    {
        static const auto list = BarFraction::timeSortedList (true);
        return list;
    }

    float maxBarFractionIndex()
    {
        static const auto maxIndex = static_cast<float> (barFractionListWithTriplets().size() - 1);
        return maxIndex;
    }

    const juce::NormalisableRange<float>& frequencyRangeHz()
    {
        // Interval 0 means no snapping and skew 1 a straight line, so 0.5 gives 50.05 Hz.
        static const juce::NormalisableRange<float> range { 0.1f, 100.0f, 0.0f, 1.0f };
        return range;
    }

    namespace
    {
        // Values reach here straight from the user interface and from automation, so the
        // lookups below must never see anything outside [0, 1].
        float sanitised (float normalisedRate) noexcept
        {
            // The clamp's comparisons are false for NaN, so it would pass through to the index
            // conversion, which has no defined result for it.
            if (std::isnan (normalisedRate))
                return 0.5f;

            return juce::jlimit (0.0f, 1.0f, normalisedRate);
        }
    } // namespace

    const BarFraction& barFractionFromNormalised (float normalisedRate, bool includeTriplets) noexcept
    {
        const auto& list = includeTriplets ? barFractionListWithTriplets() : barFractionList();
        // Rate 0.55 gives 0.45 × 23 = 10.35, truncated to 10: the middle entry of the 1/8 group, a
        // 1/4 triplet with triplets and a plain 1/8 without.
        const auto index = static_cast<size_t> ((1.0f - sanitised (normalisedRate)) * maxBarFractionIndex());
        return list[std::min (index, list.size() - 1)];
    }

    float frequencyHzFromNormalised (float normalisedRate) noexcept
    {
        return frequencyRangeHz().convertFrom0to1 (sanitised (normalisedRate));
    }
} // namespace rate
} // namespace kelvo::units
