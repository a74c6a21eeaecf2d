/*
 * Converts between seconds and beats on a grid of one or more tempo regions. `beatAt` and `secAt`
 * both start from the grid start and walk the regions in time order, adding up the beats of those
 * passed, so they undo each other. The beat count and the downbeat search build on `beatAt`.
 * Nothing derived is stored, so a changed tempo or origin takes effect with the next call.
 */
#include "engine/library/BeatMap.h"

#include "engine/library/LibraryIdentifiers.h"

#include <algorithm>
#include <cmath>

namespace kelvo::musical
{
namespace
{
    // Every rounding of the grid goes to the nearest integer, halves away from zero.
    double roundHalfAwayFromZero (double x) noexcept { return std::round (x); }
} // namespace

BeatMap::BeatMap (units::Tempo tempo, units::Seconds originSecs, units::Seconds totalDuration)
    : BeatMap (std::vector<BeatRegion> { { tempo, originSecs } }, totalDuration)
{
}

BeatMap::BeatMap (std::vector<BeatRegion> regionList, units::Seconds totalDuration)
    : regions (std::move (regionList)), totalDurationSecs (totalDuration)
{
    jassert (! regions.empty());
    jassert (std::all_of (regions.begin(), regions.end(), [] (const BeatRegion& r) { return isUsableTempo (r.tempo); }));

    // Assertions vanish in release builds; this fallback keeps `regions.front()` valid there.
    if (regions.empty())
        regions.push_back ({ units::Tempo { 120.0 }, units::Seconds { 0.0 } });
}

bool BeatMap::isUsableTempo (units::Tempo tempo) noexcept
{
    return units::isUsableTempo (tempo);
}

// Seconds per beat: 120 BPM gives 0.5.
double BeatMap::periodOf (size_t region) const noexcept
{
    return 60.0 / regions[region].tempo.beatsPerMinute();
}

// Steps back from the origin by whole beats to the one nearest 0 s, which may be negative. At 120
// BPM with the origin at 1.3 s, 2.6 beats round to 3, and the grid starts at 1.3 - 1.5 = -0.2 s.
double BeatMap::gridStart() const noexcept
{
    const auto origin = regions.front().originSecs.count();
    const auto period = periodOf (0);
    return origin - roundHalfAwayFromZero (origin / period) * period;
}

// Region k (k >= 1) starts at o_k - s with s = o_0 - g, after N_k beats, where
// N_k = N_(k-1) + (o_k - o_(k-1)) / p_(k-1). Both are walked from the first region so that
// no table has to be kept in step with the regions.
units::Beats BeatMap::beatAt (units::Seconds secs) const
{
    const auto g = gridStart();
    const auto t = secs.count();
    const auto shift = regions.front().originSecs.count() - g;

    double beatsBefore = 0.0;
    double regionStart = g;
    size_t region = 0;

    double beatsBeforeRegion = 0.0;

    for (size_t k = 1; k < regions.size(); ++k)
    {
        // Example: 120 BPM from origin 1.3 s, then 60 BPM from origin 9.3 s. The shift is 1.5 s,
        // so the second region starts at 7.8 s after 8 / 0.5 = 16 beats, and 8.8 s is beat 17.
        beatsBeforeRegion += (regions[k].originSecs.count() - regions[k - 1].originSecs.count()) / periodOf (k - 1);
        const auto start = regions[k].originSecs.count() - shift;

        // A time exactly on a border belongs to the later region. Times before the grid start
        // match no region here and give negative beats.
        if (start <= t)
        {
            beatsBefore = beatsBeforeRegion;
            regionStart = start;
            region = k;
        }
    }

    return units::Beats { beatsBefore + (t - regionStart) / periodOf (region) };
}

units::Seconds BeatMap::secAt (units::Beats beats) const
{
    const auto g = gridStart();
    const auto b = beats.count();

    if (regions.size() == 1 || b <= 0.0)
        return units::Seconds { g + b * periodOf (0) };

    const auto shift = regions.front().originSecs.count() - g;
    double beatsBefore = 0.0;
    double regionStart = g;
    size_t region = 0;

    for (size_t k = 1; k < regions.size(); ++k)
    {
        const auto beatsAtStart = beatsBefore + (regions[k].originSecs.count() - regions[k - 1].originSecs.count()) / periodOf (k - 1);
        // A beat exactly on a border stays in the earlier region, which yields the same time
        // because the regions meet there.
        if (b <= beatsAtStart)
            break;

        beatsBefore = beatsAtStart;
        regionStart = regions[k].originSecs.count() - shift;
        region = k;
    }

    return units::Seconds { regionStart + (b - beatsBefore) * periodOf (region) };
}

double BeatMap::nrOfBeats() const
{
    return std::max (1.0, beatAt (totalDurationSecs).count());
}

units::Tempo BeatMap::tempoIfConstant() const
{
    return regions.front().tempo;
}

std::unique_ptr<audio::BeatMapInterface> BeatMap::clone() const
{
    return std::make_unique<BeatMap> (*this);
}

units::Beats BeatMap::nearestDownbeatTo (units::Seconds secs) const
{
    if (regions.size() > 1 && secs.count() >= gridStart())
        return beatAt (secs);

    const auto b = beatAt (secs).count();
    // The origin lies whole beats after the grid start, so rounding only removes floating-point
    // error. With the origin on beat 3, `phase` is 3 and downbeats are 3, 7, 11; beat 6.4 gives
    // (6.4 - 3) / 4 = 0.85, rounded to 1, hence beat 7.
    const auto originBeat = roundHalfAwayFromZero (beatAt (regions.front().originSecs).count());
    const auto phase = originBeat - 4.0 * std::trunc (originBeat / 4.0);
    return units::Beats { phase + 4.0 * roundHalfAwayFromZero ((b - phase) / 4.0) };
}

juce::ValueTree BeatMap::toValueTree (const juce::Identifier& type) const
{
    juce::ValueTree tree (type);
    tree.setProperty (ids::tempo, tempoIfConstant().beatsPerMinute(), nullptr);
    tree.setProperty (ids::originSecs, regions.front().originSecs.count(), nullptr);
    tree.setProperty (ids::totalDurationSecs, totalDurationSecs.count(), nullptr);
    return tree;
}

bool BeatMap::changeTempo (units::Tempo tempo)
{
    if (! isUsableTempo (tempo))
        return false;

    // Origins stay where they are, so the number of beats between two regions changes with the
    // tempo.
    for (auto& region : regions)
        region.tempo = tempo;

    return true;
}

void BeatMap::setGridOriginSecs (units::Seconds originSecs)
{
    regions.front().originSecs = originSecs;
}
} // namespace kelvo::musical
