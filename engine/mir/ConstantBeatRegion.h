#pragma once

#include <cstdint>
#include <vector>

namespace kelvo::mir
{
/** A stretch of detected beats with a constant interval: beats firstBeat … lastBeat (indices
    into the beat list, inclusive) lie within tolerance of a straight grid. */
struct ConstantBeatRegion
{
    int32_t firstBeat = 0;
    int32_t lastBeat = 0;
    float beatInterval = 0.0f; // seconds per beat

    /** Beat intervals spanned. */
    int32_t length() const noexcept { return lastBeat - firstBeat; }
};

/** Picks the longest region (the first of equal lengths) as the reference, then keeps only
    the regions of at least 8 intervals whose interval lies within [reference − 0.01,
    reference + 0.01) seconds, ordered by first beat; when none does, the reference alone.
    Returns the reference. */
ConstantBeatRegion purgeInsignificantRegions (std::vector<ConstantBeatRegion>& regions);
} // namespace kelvo::mir
