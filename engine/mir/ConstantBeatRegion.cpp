/*
 * Reduces a list of beat regions in place to those whose interval agrees with the longest one, by
 * sorting on length, filtering, and sorting back into beat order.
 */
#include "engine/mir/ConstantBeatRegion.h"

#include <algorithm>
#include <juce_core/juce_core.h>

namespace kelvo::mir
{
namespace
{
    constexpr double tempoTolerance = 0.01;
    constexpr int32_t minimumLength = 8;
} // namespace

ConstantBeatRegion purgeInsignificantRegions (std::vector<ConstantBeatRegion>& regions)
{
    jassert (! regions.empty());
    if (regions.empty())
        return {};

    // Stable, so that among equally long regions the earliest is the reference on every
    // platform.
    std::stable_sort (regions.begin(), regions.end(),
                      [] (const auto& a, const auto& b) { return a.length() > b.length(); });
    // Taken as a copy, because the erase and the second sort move the elements around.
    const auto reference = regions.front();
    const double interval = reference.beatInterval;

    std::erase_if (regions, [interval] (const ConstantBeatRegion& region)
                   {
                       // With a reference of 0.5 s, a region at 0.495 s stays and one at 0.52 s
                       // goes, as does one from beat 10 to 17, which spans only 7 intervals.
                       const double v = region.beatInterval;
                       return ! (interval - tempoTolerance <= v && v < interval + tempoTolerance
                                 && region.length() >= minimumLength);
                   });

    std::stable_sort (regions.begin(), regions.end(),
                      [] (const auto& a, const auto& b) { return a.firstBeat < b.firstBeat; });

    // The reference fails its own filter when it spans fewer than 8 intervals.
    if (regions.empty())
        regions.push_back (reference);

    return reference;
}
} // namespace kelvo::mir
