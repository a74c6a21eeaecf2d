#include "engine/capi/SongInfoRecord.h"
#include "engine/capi/kelvo_song_info.h"
#include "engine/library/AnnotatedAudioFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace kelvo;
using musical::AnnotatedAudioFile;
using musical::BeatMap;
using musical::BeatRegion;
using units::Seconds;
using units::Tempo;

namespace
{
// A song that only carries a grid, and the grid's handle.
struct GridSong
{
    explicit GridSong (BeatMap grid) : song (std::make_shared<AnnotatedAudioFile> (juce::URL (juce::File ("/nowhere/grid.wav"))))
    {
        song->setBeatMap (std::move (grid));
        handle = songMusicalAnatomy_beatMap (capi::handleOf (song.get()));
    }

    std::shared_ptr<AnnotatedAudioFile> song;
    BeatMapHandle handle = nullptr;
};

// 120 BPM: a beat is 0.5 s.
BeatMap constantGrid (double originSecs, double totalSecs = 300.0)
{
    return BeatMap (Tempo { 120.0 }, Seconds { originSecs }, Seconds { totalSecs });
}

TEST (BeatsRoundedMusically, RoundsToUsefulLengths)
{
    struct Case
    {
        double beats, rounded;
    };
    for (const auto& [beats, rounded] : { Case { 0.4, 1 }, Case { 1.6, 2 }, Case { 2.5, 4 }, Case { 4.6, 8 }, Case { 9, 12 },
                                          Case { 13, 16 }, Case { 16.4, 16 }, Case { 23, 16 }, Case { 25, 32 }, Case { 24, 32 },
                                          Case { 40, 32 }, Case { -3, 1 } })
        EXPECT_EQ (beats_roundedMusically (beats), rounded) << beats;
    EXPECT_TRUE (std::isnan (beats_roundedMusically (std::nan (""))));
}

TEST (BeatMapHandle, NumberOfBeatsSnapsNearWholeCounts)
{
    struct Case
    {
        double beats;
        int64_t expected;
    };
    for (const auto& [beats, expected] : { Case { 100.03, 100 }, Case { 100.97, 101 }, Case { 100.5, 101 }, Case { 0.2, 1 } })
    {
        GridSong grid (constantGrid (0.0, beats * 0.5));
        EXPECT_EQ (beatMap_nrOfBeats (grid.handle), expected) << beats;
    }
}

TEST (BeatMapHandle, CountInBarFromTheFirstDownbeat)
{
    // The origin at 3 s is beat 6, so the first downbeat is beat 2 of the first bar.
    GridSong single (constantGrid (3.0));
    ASSERT_EQ (beatMap_beatOfFirstDownbeat (single.handle), 2);

    // A second region restarts the bar count where it starts: three beats after the origin.
    GridSong twoRegions (BeatMap (std::vector<BeatRegion> { { Tempo { 120.0 }, Seconds { 3.0 } }, { Tempo { 100.0 }, Seconds { 4.5 } } },
                                  Seconds { 300.0 }));
    ASSERT_EQ (beatMap_beatOfFirstDownbeat (twoRegions.handle), 2);

    struct Case
    {
        int64_t beatIndex;
        int16_t single, twoRegions;
    };
    for (const auto& c : { Case { 0, 2, 2 }, Case { 1, 3, 3 }, Case { 2, 0, 0 }, Case { 5, 3, 0 }, Case { 6, 0, 1 },
                           Case { -1, 1, 1 }, Case { -7, -1, -1 }, Case { 7, 1, 2 }, Case { 9, 3, 0 } })
    {
        EXPECT_EQ (beatMap_countInBarForBeatIndex (single.handle, c.beatIndex), c.single) << c.beatIndex;
        EXPECT_EQ (beatMap_countInBarForBeatIndex (twoRegions.handle, c.beatIndex), c.twoRegions) << c.beatIndex;
    }
}

TEST (BeatMapHandle, ConversionsAndRanges)
{
    GridSong grid (constantGrid (0.0));
    EXPECT_DOUBLE_EQ (beatMap_beatAt (grid.handle, 1.25), 2.5);
    EXPECT_DOUBLE_EQ (beatMap_beatStartInSecs (grid.handle, 2.0), 1.0);
    EXPECT_EQ (beatMap_bpm (grid.handle), 120.0);

    struct Near
    {
        double secs;
        int64_t index;
    };
    for (const auto& [secs, index] : { Near { 1.24, 2 }, Near { 1.25, 3 }, Near { -1.25, -3 }, Near { -1.24, -2 } })
        EXPECT_EQ (beatMap_nearestBeatIndexTo (grid.handle, secs), index) << "half away from zero at " << secs;

    const auto range = beatMap_indexRangeOfBeatsWithin (grid.handle, 1.3, 3.0);
    EXPECT_EQ (range.first, 2);
    EXPECT_EQ (range.last, 6);
    const auto backwards = beatMap_indexRangeOfBeatsWithin (grid.handle, 3.0, 1.0);
    EXPECT_EQ (backwards.first, 6);
    EXPECT_EQ (backwards.last, 6) << "an end before the start gives last = first";
    EXPECT_EQ (beatMap_indexRangeOfBeatsWithin (grid.handle, -5.0, -1.0).first, 0) << "never below beat 0";
}

// beatMap_changeBpm (1e300) was accepted and made nrOfBeats INT64_MIN; an index of a NaN time
// or of a grid position beyond any int64_t was a conversion out of range (undefined). A tempo
// the engine does not render is refused, and every index stops at ±2^62 (a NaN time at 0).
TEST (BeatMapHandle, TemposNoGridCanHoldAreRefusedAndIndexesStayInRange)
{
    GridSong grid (constantGrid (0.0));
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();
    for (const double bpm : { 1e300, 0.001, 0.0, -120.0, inf, nan, 1000.5 })
    {
        beatMap_changeBpm (grid.handle, bpm);
        EXPECT_EQ (beatMap_bpm (grid.handle), 120.0) << bpm;
        EXPECT_EQ (beatMap_nrOfBeats (grid.handle), 600) << bpm;
    }
    beatMap_changeBpm (grid.handle, 240.0);
    EXPECT_EQ (beatMap_nrOfBeats (grid.handle), 1200);
    beatMap_changeBpm (grid.handle, 120.0);

    constexpr int64_t furthest = int64_t { 1 } << 62;
    struct Index
    {
        double secs;
        int64_t nearest;
    };
    for (const auto& [secs, nearest] : { Index { nan, 0 }, Index { 1e300, furthest }, Index { -inf, -furthest }, Index { inf, furthest } })
    {
        EXPECT_EQ (beatMap_nearestBeatIndexTo (grid.handle, secs), nearest) << secs;
        const auto range = beatMap_indexRangeOfBeatsWithin (grid.handle, 0.0, secs);
        EXPECT_GE (range.last, range.first) << secs;
        EXPECT_LE (range.last, furthest) << secs;
    }

    // Every length up to one beat is one beat, however far below; past 16 the nearest
    // multiple of 16, also far above.
    EXPECT_EQ (beats_roundedMusically (-1e300), 1.0);
    EXPECT_EQ (beats_roundedMusically (1e300), 1e300);
}

TEST (BeatMapHandle, NullHandleGivesZeros)
{
    EXPECT_EQ (songMusicalAnatomy_beatMap (nullptr), nullptr);
    EXPECT_EQ (beatMap_beatAt (nullptr, 1.0), 0.0);
    EXPECT_EQ (beatMap_nrOfBeats (nullptr), 0);
    EXPECT_EQ (beatMap_countInBarForBeatIndex (nullptr, 3), 0);
    EXPECT_EQ (beatMap_indexRangeOfBeatsWithin (nullptr, 0.0, 9.0).last, 0);
    beatMap_changeBpm (nullptr, 120.0);
    beatMap_setGridOriginSecs (nullptr, 1.0f);
}
} // namespace
