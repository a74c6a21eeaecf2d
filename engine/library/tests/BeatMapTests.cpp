/*
 * Checks the BeatMap conversions between seconds and beats against hand-computed positions, then
 * the edits and the stored form of a map. Most expectations sit in one table of cases, each naming
 * a map, a query and its argument, and a single parameterised body dispatches on the query. The
 * remaining tests check that conversions invert each other, what toValueTree writes, which tempi
 * changeTempo refuses and how moving the origin shifts the grid. The shared maps are const, so a
 * test that edits one works on a copy.
 */
#include "engine/library/BeatMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvo::musical
{
namespace
{
    using units::Beats;
    using units::Seconds;
    using units::Tempo;

    BeatMap oneRegion (double bpm, double origin, double total = 300.0)
    {
        return BeatMap (Tempo { bpm }, Seconds { origin }, Seconds { total });
    }

    // Each pair is tempo in BPM, then origin in seconds. The callers list the regions in time
    // order.
    BeatMap regionsOf (std::vector<std::pair<double, double>> tempoAndOrigin, double total = 300.0)
    {
        std::vector<BeatRegion> regions;
        for (auto [bpm, origin] : tempoAndOrigin)
            regions.push_back ({ Tempo { bpm }, Seconds { origin } });
        return BeatMap (std::move (regions), Seconds { total });
    }

    enum class Query { beatAt, secAt, nearestDownbeatTo, nrOfBeats };

    struct Case
    {
        const char* name;
        BeatMap map;
        Query query;
        // Seconds for beatAt and nearestDownbeatTo, beats for secAt; nrOfBeats ignores it.
        double argument;
        double expected;
    };

    // GoogleTest finds this by argument-dependent lookup and prints the case name in a failure
    // instead of the raw bytes of the struct.
    void PrintTo (const Case& c, std::ostream* os) { *os << c.name; }

    class BeatMapConversions : public ::testing::TestWithParam<Case>
    {
    };

    TEST_P (BeatMapConversions, GivesTheGridPosition)
    {
        const auto& c = GetParam();
        double result = 0.0;

        switch (c.query)
        {
            case Query::beatAt: result = c.map.beatAt (Seconds { c.argument }).count(); break;
            case Query::secAt: result = c.map.secAt (Beats { c.argument }).count(); break;
            case Query::nearestDownbeatTo: result = c.map.nearestDownbeatTo (Seconds { c.argument }).count(); break;
            case Query::nrOfBeats: result = c.map.nrOfBeats(); break;
        }

        // Beats and seconds are both compared as plain doubles, with room for rounding error only.
        EXPECT_NEAR (result, c.expected, 1e-9);
    }

    // 120 BPM from 0 s, then 60 BPM from 10 s.
    const auto twoRegions = regionsOf ({ { 120.0, 0.0 }, { 60.0, 10.0 } });
    // The third region starts at beat 30: 10 s at 120 BPM give 20 beats and 10 s at 60 BPM give 10
    // more. At 21 s one second at 240 BPM adds 4, hence beat 34 in the table.
    const auto threeRegions = regionsOf ({ { 120.0, 0.0 }, { 60.0, 10.0 }, { 240.0, 20.0 } });

    // Worked rows: an origin of 0.3 s at 120 BPM is 0.6 beat, which rounds to beat 1, so beat 0
    // lies at 0.3 - 0.5 = -0.2 s. With the origin at 1.0 s the downbeats are beats -2, 2 and 6;
    // 2.4 s is beat 4.8, so 6 is nearest, while 0 s is equally far from -2 and 2 and gives -2.
    INSTANTIATE_TEST_SUITE_P (
        Table,
        BeatMapConversions,
        ::testing::Values (
            // Origin on a whole beat: the grid starts at 0 s, the origin is beat 2 (bar phase 2).
            Case { "origin1_beatAtOrigin", oneRegion (120, 1.0), Query::beatAt, 1.0, 2.0 },
            Case { "origin1_secAtBeat2", oneRegion (120, 1.0), Query::secAt, 2.0, 1.0 },
            Case { "origin1_downbeatNear2.4s", oneRegion (120, 1.0), Query::nearestDownbeatTo, 2.4, 6.0 },
            Case { "origin1_downbeatNear0s", oneRegion (120, 1.0), Query::nearestDownbeatTo, 0.0, -2.0 },
            // Origin between beats: the grid start is the beat nearest to 0 s, halves away from zero.
            Case { "origin0.3_gridStartIsMinus0.2", oneRegion (120, 0.3), Query::secAt, 0.0, -0.2 },
            Case { "origin0.3_beatAt0s", oneRegion (120, 0.3), Query::beatAt, 0.0, 0.4 },
            Case { "origin0.25_gridStartIsMinus0.25", oneRegion (120, 0.25), Query::secAt, 0.0, -0.25 },
            Case { "negativeOrigin_halfBeat", oneRegion (120, -0.25), Query::secAt, 0.0, 0.25 },
            // Several regions.
            Case { "two_beatAt5s", twoRegions, Query::beatAt, 5.0, 10.0 },
            Case { "two_beatAt15s", twoRegions, Query::beatAt, 15.0, 25.0 },
            Case { "two_secAtBeat25", twoRegions, Query::secAt, 25.0, 15.0 },
            Case { "two_secAtBeat0IsGridStart", twoRegions, Query::secAt, 0.0, 0.0 },
            Case { "two_negativeBeatUsesFirstTempo", twoRegions, Query::secAt, -4.0, -2.0 },
            Case { "two_negativeTimeUsesFirstTempo", twoRegions, Query::beatAt, -2.0, -4.0 },
            Case { "two_downbeatAfterStartIsUnrounded", twoRegions, Query::nearestDownbeatTo, 15.0, 25.0 },
            Case { "three_insideFirstRegionUses120", threeRegions, Query::beatAt, 4.0, 8.0 },
            Case { "three_beatAt21s", threeRegions, Query::beatAt, 21.0, 34.0 },
            Case { "three_secAtBeat34", threeRegions, Query::secAt, 34.0, 21.0 },
            // Counting: at least one beat.
            Case { "nrOfBeats_wholeSong", oneRegion (120, 0.0, 60.0), Query::nrOfBeats, 0.0, 120.0 },
            Case { "nrOfBeats_durationBeforeFirstBeat", oneRegion (120, 0.3, 0.1), Query::nrOfBeats, 0.0, 1.0 }),
        [] (const auto& info) {
            std::string name = info.param.name;
            // GoogleTest allows only letters, digits and underscores in a parameter name, so
            // "origin0.3_beatAt0s" becomes "origin0_3_beatAt0s".
            std::replace (name.begin(), name.end(), '.', '_');
            return name;
        });

    // The times run from before 0 s to past the last region start, so the round trip crosses both
    // tempo changes and the stretch before the grid.
    TEST (BeatMap, ConversionsInvertEachOther)
    {
        for (const auto& map : { oneRegion (86.0, 16.797), twoRegions, threeRegions })
            for (double secs = -3.0; secs < 40.0; secs += 0.37)
                EXPECT_NEAR (map.secAt (map.beatAt (Seconds { secs })).count(), secs, 1e-9);
    }

    // The second region, 64 BPM from 30 s, must leave no trace: the count of three properties
    // would reveal an extra one.
    TEST (BeatMap, ValueTreeHoldsTheFirstRegionOnly)
    {
        const auto tree = regionsOf ({ { 128.0, 0.5 }, { 64.0, 30.0 } }, 200.0).toValueTree ("LocalBeatMap");

        EXPECT_EQ (tree.getType(), juce::Identifier ("LocalBeatMap"));
        EXPECT_EQ (tree.getNumProperties(), 3);
        EXPECT_EQ (static_cast<double> (tree["tempo"]), 128.0);
        EXPECT_EQ (static_cast<double> (tree["originSecs"]), 0.5);
        EXPECT_EQ (static_cast<double> (tree["totalDurationSecs"]), 200.0);
    }

    TEST (BeatMap, TempoChangeSetsEveryRegionAndRefusesUnusableTempi)
    {
        auto map = twoRegions;
        ASSERT_TRUE (map.changeTempo (Tempo { 100.0 }));
        for (const auto& region : map.getRegions())
            EXPECT_EQ (region.tempo, Tempo { 100.0 });

        // A refused tempo must leave the earlier 100 BPM in place. The finite check matters
        // because a zero or NaN tempo that slipped in would spoil later conversions.
        for (double bad : { 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
        {
            EXPECT_FALSE (map.changeTempo (Tempo { bad })) << bad;
            EXPECT_EQ (map.tempoIfConstant(), Tempo { 100.0 });
            EXPECT_TRUE (std::isfinite (map.beatAt (Seconds { 12.0 }).count()));
        }
    }

    // 1.1 s at 120 BPM is 2.2 beats, which rounds to 2: the origin becomes beat 2 exactly and beat
    // 0 moves to 0.1 s.
    TEST (BeatMap, GridOriginMovesTheFirstRegion)
    {
        auto map = oneRegion (120.0, 0.0);
        map.setGridOriginSecs (Seconds { 1.1 });
        EXPECT_NEAR (map.beatAt (Seconds { 1.1 }).count(), 2.0, 1e-9);
        EXPECT_EQ (map.tempoIfConstant(), Tempo { 120.0 });
    }
} // namespace
} // namespace kelvo::musical
