#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace kelvo::units
{
/** A duration measured in bars, as the rhythmic effects' rate choices express it.

    Lasts numerator / denominator × factor bars, the factor being 1 (plain), 1.5 (dotted) or
    2/3 (triplet). A triplet is written with the fraction that holds three of its notes: the
    triplet that goes with the plain quarter bar is 1/2 triplet, lasting a third of a bar.
*/
struct BarFraction
{
    enum Modifier : int32_t
    {
        plain = 0,
        dotted = 1,
        triplet = 2
    };

    uint16_t numerator = 1;
    uint16_t denominator = 1;
    int32_t modifier = plain;

    /** The length in bars, modifier included. */
    double lengthInBars() const noexcept;

    /** The same note value as a triplet: 1/d becomes 1/(d/2) for d ≥ 2, n/d otherwise 2n/d. */
    BarFraction toTriplet() const noexcept;

    bool operator== (const BarFraction&) const noexcept = default;

    /** The 24 rate choices, shortest first: for each of 1/64 … 1/1, 2/1 the base, then its
        triplet (with triplets) or the base again, then the base again. The repetition keeps the
        lists with and without triplets the same length, so that one normalised value selects
        matching entries. `unused` has no effect. */
    static std::vector<BarFraction> timeSortedList (bool includeTriplets, bool unused = false);
};

namespace rate
{
    /** The rate choices without triplets (24 entries). Built once; any thread. */
    const std::vector<BarFraction>& barFractionList();

    /** The rate choices with triplets (24 entries). Built once; any thread. */
    const std::vector<BarFraction>& barFractionListWithTriplets();

    /** The highest index of the lists, 23, as the lookup scales by it. */
    float maxBarFractionIndex();

    /** The free-running rate in hertz (0.1 to 100, linear) for a rate not synchronised to the bar. */
    const juce::NormalisableRange<float>& frequencyRangeHz();

    /** The bar fraction a normalised rate value selects: a higher value means a shorter
        fraction (1 gives 1/64, 0 gives 2/1). The value is clamped to [0, 1]; NaN is read as
        0.5, the rate parameters' default, so the lookup always lands inside the list.
        Any thread, no allocation. */
    const BarFraction& barFractionFromNormalised (float normalisedRate, bool includeTriplets) noexcept;

    /** The free rate in hertz, 0.1 + 99.9 · x with x clamped to [0, 1] (NaN read as 0.5).
        Any thread. */
    float frequencyHzFromNormalised (float normalisedRate) noexcept;
} // namespace rate
} // namespace kelvo::units
