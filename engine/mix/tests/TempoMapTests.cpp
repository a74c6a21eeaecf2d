/*
 * Conversions between beats, seconds and tempo along a list of tempo targets are checked here, and
 * then the way finished maps are handed to readers. Maps are built from plain numbers by `mapOf`
 * and queried directly. A publication swaps in a new map while readers keep the one they hold, and
 * replaced maps are retained until a publish finds no reader left. The timeline tests join both
 * halves: each edit, undo or redo must show up in the next map that is read.
 */
#include "engine/mix/TempoMap.h"
#include "engine/mix/Timeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

using kelvo::mix::TempoMap;
using kelvo::mix::Timeline;
using kelvo::units::Beats;
using kelvo::units::Seconds;
using kelvo::units::Tempo;

namespace
{
// Each tuple is position in beats, tempo, and whether the tempo glides from the previous target to
// this one instead of stepping at it. The points go to the map unsorted and unchecked, as several
// tests need.
TempoMap mapOf (std::vector<std::tuple<double, double, bool>> points)
{
    std::vector<TempoMap::Point> list;
    for (const auto& [position, bpm, ramp] : points)
        list.push_back ({ Beats { position }, Tempo { bpm }, ramp });
    return TempoMap { std::move (list) };
}

// Rises evenly from 120 at beat 0 to 128 at beat 16, holds 128, then steps to 100 at beat 32.
const auto rampTo128 = mapOf ({ { 0.0, 120.0, false }, { 16.0, 128.0, true }, { 32.0, 100.0, false } });
} // namespace

TEST (TempoMap, TempoAtFollowsStepsAndRamps)
{
    struct Case
    {
        double beat, bpm;
    };

    // Beat 8 is half way up the ramp: 120 + 8 * 8 / 16 = 124. Before the first target its tempo
    // applies, a step counts from its own beat on, and the last tempo holds without end.
    for (const auto& c : { Case { -4.0, 120.0 }, Case { 0.0, 120.0 }, Case { 8.0, 124.0 }, Case { 16.0, 128.0 },
                           Case { 24.0, 128.0 }, Case { 32.0, 100.0 }, Case { 1000.0, 100.0 } })
        EXPECT_DOUBLE_EQ (rampTo128.tempoAt (Beats { c.beat }).beatsPerMinute(), c.bpm) << c.beat;

    // A map without targets runs at 120.
    EXPECT_DOUBLE_EQ (TempoMap().tempoAt (Beats { 10.0 }).beatsPerMinute(), 120.0);

    // Two targets at one beat: from there on the later one's tempo.
    const auto stacked = mapOf ({ { 0.0, 90.0, false }, { 8.0, 100.0, false }, { 8.0, 140.0, false }, { 16.0, 60.0, false } });
    EXPECT_DOUBLE_EQ (stacked.tempoAt (Beats { 12.0 }).beatsPerMinute(), 140.0);
}

TEST (TempoMap, SecondsAndBeatsConvertAlongTheTargets)
{
    struct Case
    {
        const char* name;
        TempoMap map;
        double beat, seconds;
    };

    // A ramp of 16 beats from 120 to 128 takes 16 * (60/120 + 60/128) / 2 = 16 * 0.484375 = 7.75
    // seconds. The 8 beats at 128 after it add 3.75. A single target at beat 8 also rules the
    // beats before it, so 10 beats at 100 last 10 * 0.6 = 6 seconds.
    const Case cases[] = {
        { "no targets", TempoMap(), 10.0, 5.0 },
        { "one target", mapOf ({ { 8.0, 100.0, false } }), 10.0, 6.0 },
        { "a ramp uses the mean seconds per beat", rampTo128, 16.0, 7.75 },
        { "beyond the ramp", rampTo128, 24.0, 7.75 + 8.0 * 60.0 / 128.0 },
        { "beyond the last target", rampTo128, 40.0, 7.75 + 16.0 * 60.0 / 128.0 + 8.0 * 0.6 },
        { "before the first target at its tempo", mapOf ({ { 4.0, 60.0, false }, { 8.0, 120.0, false } }), 6.0, 6.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (c.map.secondsAt (Beats { c.beat }).count(), c.seconds, 1e-12);
        // The same pair read backwards, so the two conversions must be inverses of each other.
        EXPECT_NEAR (c.map.beatsAt (Seconds { c.seconds }).count(), c.beat, 1e-12);
    }

    // Part way into a ramp the tempo at the beat is interpolated.
    EXPECT_NEAR (rampTo128.secondsAt (Beats { 8.0 }).count(), 8.0 * (0.5 + 60.0 / 124.0) / 2.0, 1e-12);
}

TEST (TempoMap, UnusableTargetsAreLeftOutSoThatEveryResultIsFinite)
{
    const auto inf = std::numeric_limits<double>::infinity();
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    // Zero, negative, NaN and infinite tempos and a NaN position are dropped, which leaves the
    // target at 16. A tempo of 0 would otherwise give 60 / 0 seconds per beat.
    const auto map = mapOf ({ { 0.0, 0.0, false }, { 4.0, -30.0, true }, { 8.0, nan, false }, { 12.0, inf, true },
                              { nan, 140.0, false }, { 16.0, 100.0, false } });

    ASSERT_EQ (map.getPoints().size(), 1u);
    EXPECT_DOUBLE_EQ (map.tempoAt (Beats { 0.0 }).beatsPerMinute(), 100.0);
    EXPECT_DOUBLE_EQ (map.secondsAt (Beats { 10.0 }).count(), 6.0);
    EXPECT_DOUBLE_EQ (map.beatsAt (Seconds { 6.0 }).count(), 10.0);

    const auto onlyZero = mapOf ({ { 0.0, 0.0, false } });
    // With its only target dropped, the map acts like one without targets.
    EXPECT_TRUE (onlyZero.getPoints().empty());
    EXPECT_DOUBLE_EQ (onlyZero.tempoAt (Beats { 3.0 }).beatsPerMinute(), 120.0);
}

TEST (TempoMap, PointsAreSortedStablyByPosition)
{
    const auto map = mapOf ({ { 16.0, 100.0, false }, { 0.0, 80.0, false }, { 16.0, 110.0, false } });
    ASSERT_EQ (map.getPoints().size(), 3u);
    EXPECT_DOUBLE_EQ (map.getPoints()[0].tempo.beatsPerMinute(), 80.0);
    // The two targets at 16 keep the order they were given in. That order matters, because the
    // later one sets the tempo from that beat on.
    EXPECT_DOUBLE_EQ (map.getPoints()[1].tempo.beatsPerMinute(), 100.0);
    EXPECT_DOUBLE_EQ (map.getPoints()[2].tempo.beatsPerMinute(), 110.0);
}

//==============================================================================
TEST (TempoMapPublication, AReaderKeepsItsMapUntilItIsDone)
{
    TempoMap::Publication publication;
    publication.publish (std::make_unique<const TempoMap> (mapOf ({ { 0.0, 90.0, false } })));
    EXPECT_EQ (publication.getNumRetained(), 0u);

    {
        const auto reader = publication.read();
        publication.publish (std::make_unique<const TempoMap> (mapOf ({ { 0.0, 100.0, false } })));
        publication.publish (std::make_unique<const TempoMap> (mapOf ({ { 0.0, 110.0, false } })));

        EXPECT_DOUBLE_EQ (reader->tempoAt (Beats {}).beatsPerMinute(), 90.0);
        // The replaced maps of 90 and 100 are both retained while `reader` lives, although it only
        // uses the first; a new read already gets 110.
        EXPECT_EQ (publication.getNumRetained(), 2u);
        EXPECT_DOUBLE_EQ (publication.read()->tempoAt (Beats {}).beatsPerMinute(), 110.0);
    }

    // The reader is gone, so this publish releases the retained maps. Publishing null leaves
    // readers with a default map at 120 rather than a null pointer.
    publication.publish (nullptr);
    EXPECT_EQ (publication.getNumRetained(), 0u);
    EXPECT_DOUBLE_EQ (publication.read()->tempoAt (Beats {}).beatsPerMinute(), 120.0);
}

TEST (TempoMapPublication, TheTimelineRepublishesAfterEveryChange)
{
    kelvo::core::UndoContext context;
    juce::ValueTree node { "Timeline" };
    Timeline timeline { node, &context };

    // Reads the published map afresh on each call, so it shows what a new reader would get.
    const auto tempoAt = [&timeline] (double beat) { return timeline.readTempoMap()->tempoAt (Beats { beat }).beatsPerMinute(); };
    EXPECT_DOUBLE_EQ (tempoAt (0.0), 120.0);

    context.undoManager.beginNewTransaction();
    auto* target = timeline.addTempoTarget (Beats { 0.0 }, Tempo { 100.0 }, false);
    EXPECT_DOUBLE_EQ (tempoAt (0.0), 100.0);

    context.undoManager.beginNewTransaction();
    target->tempo.setValue (Tempo { 90.0 }, &context.undoManager);
    EXPECT_DOUBLE_EQ (tempoAt (0.0), 90.0);

    // An edit the caller announces itself, with the tree sync told to look away.
    {
        const juce::ScopedValueSetter<bool> ignoring (timeline.getTargetsSync().ignoreTreeChanges, true);
        target->tempo.setValue (Tempo { 80.0 }, nullptr);
    }
    EXPECT_DOUBLE_EQ (tempoAt (0.0), 80.0);

    // The edit to 80 was made without an undo manager, so this undoes the edit to 90 and restores
    // the 100 from before it. The next undo takes back the add itself.
    context.undoManager.undo();
    EXPECT_DOUBLE_EQ (tempoAt (0.0), 100.0);
    context.undoManager.undo();
    EXPECT_DOUBLE_EQ (tempoAt (0.0), 120.0);
    context.undoManager.redo();
    EXPECT_DOUBLE_EQ (tempoAt (0.0), 100.0);

    // A stored tempo of 0 reaches the list as it is, but never the map.
    juce::ValueTree bad { "TempoTarget" };
    bad.setProperty ("position", 8.0, nullptr);
    bad.setProperty ("tempo", 0.0, nullptr);
    node.appendChild (bad, nullptr);
    // The list shows two targets, but the map skips the one with tempo 0, so beat 12 still runs at
    // 100.
    EXPECT_EQ (timeline.getNumTargets(), 2u);
    EXPECT_DOUBLE_EQ (tempoAt (12.0), 100.0);

    // Removes the only usable target. The one with tempo 0 remains in the list, and the map falls
    // back to 120.
    timeline.removeTempoTargetRange ({ Beats { 0.0 }, Beats { 4.0 } }, false, false);
    EXPECT_DOUBLE_EQ (tempoAt (0.0), 120.0);
}

TEST (TempoMapPublication, ReadersNeverMeetAFreedMap)
{
    TempoMap::Publication publication;
    std::atomic<bool> done { false };
    std::atomic<int> badReads { 0 };

    std::thread reader ([&] {
        while (! done.load())
        {
            const auto map = publication.read();
            const auto bpm = map->tempoAt (Beats { 1.0 }).beatsPerMinute();
            // Published tempos run from 60 to 179, and the 120 of the default map, which may be
            // read before the first publish, also fits. Negating the range test makes NaN count as
            // bad too, since comparisons with NaN are false.
            if (! (bpm >= 60.0 && bpm <= 180.0))
                ++badReads;
        }
    });

    for (int i = 0; i < 20000; ++i)
        publication.publish (std::make_unique<const TempoMap> (mapOf ({ { 0.0, 60.0 + i % 120, false } })));

    done = true;
    // The reader must have ended before `publication` goes out of scope, and before the final
    // count is read.
    reader.join();
    EXPECT_EQ (badReads.load(), 0);
}
