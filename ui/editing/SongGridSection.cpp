/*
 * Reads a song's beat grid from its first clip and works out the first bar line at or after the
 * point where the clip starts playing.
 */
#include "ui/editing/SongGridSection.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"

#include <cmath>

namespace editing
{
namespace
{
    // Positions closer than this count as equal: beat positions come back from the engine with
    // rounding from the seconds they were computed from.
    constexpr double tolerance = 0.000001;
} // namespace

SongGridSection SongGridSection::ofFirstClip (bridge::Handle<MixClipHandle> clip)
{
    SongGridSection section;
    section.start = bridge::rangeOnMixInBeats (clip).start;
    section.innerStart = bridge::boundsInBeats (clip).start;
    const auto beatMap = MIXWELL_ENGINE (mixClip_localBeatMap) (clip);
    const double originSeconds = MIXWELL_ENGINE (beatMap_gridOriginSecs) (beatMap);
    section.gridOrigin = static_cast<double> (MIXWELL_ENGINE (beatMap_nearestBeatIndexTo) (beatMap, originSeconds));

    const double bars = (section.innerStart - section.gridOrigin) / 4.0;
    // Rounding to the nearest bar is tried first so that a start a hair past a bar line keeps that
    // line: with the origin at 0, 4.0000001 gives bar 1 and beat 4, where rounding up alone would
    // give beat 8. A start at 5 is 1 beat off the nearest line, so it rounds up to bar 2, beat 8.
    double bar = std::round (bars);
    if (std::abs (bars - bar) * 4.0 > tolerance)
        bar = std::ceil (bars);
    section.firstBarInSong = section.gridOrigin + 4.0 * bar;

    section.offsetToFirstBar = section.firstBarInSong - section.innerStart;
    if (std::abs (section.offsetToFirstBar) <= tolerance)
        section.offsetToFirstBar = 0.0;
    return section;
}

std::vector<SongGridSection> gridSectionsOf (std::span<const Song> songsByStart)
{
    std::vector<SongGridSection> sections;
    sections.reserve (songsByStart.size());
    for (const auto& song : songsByStart)
        if (! song.clips.empty())
            sections.push_back (SongGridSection::ofFirstClip (song.clips.front()));
    return sections;
}
} // namespace editing
