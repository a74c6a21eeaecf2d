/*
 * Checks the query functions that turn raw engine values into the bridge's own types, such as bar
 * counts, intensities, stem kinds, time ranges, clips and projects. Tests of queries that ask the
 * engine script answers on the shared FakeEngine, keyed by function name and often by a handle's
 * address or an index, then compare the result or the recorded calls. Handles are made from plain
 * numbers and serve only as keys. The fixture resets the fake before and after each test, so
 * scripted answers do not leak into the next one.
 */
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/bridge/MixProjectFunctions.h"
#include "ui/testing/CountingResolver.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace
{
using uitest::FakeEngine;

class EngineQueries : public ::testing::Test
{
protected:
    void SetUp() override { FakeEngine::instance().reset(); }
    void TearDown() override { FakeEngine::instance().reset(); }
};

using uitest::handleAt;

const auto mix = handleAt<MixHandle> (0x1000);

// Scripts the mix's clips: clip i has address 0x100 + i, its lane and its range on the mix.
struct ScriptedClip
{
    std::int64_t lane;
    double start, end;
};
void scriptClips (const std::vector<ScriptedClip>& clips)
{
    auto& fake = FakeEngine::instance();
    fake.setInt ("mix_nrOfClips", static_cast<std::int64_t> (clips.size()));
    for (std::size_t i = 0; i < clips.size(); ++i)
    {
        // The index and the address are separate keys: mix_clip is answered by index, and the lane
        // and range by the address it gave. A query that mixed the two up would find nothing
        // scripted.
        const auto address = 0x100 + i;
        fake.setPointerFor ("mix_clip", i, reinterpret_cast<void*> (address));
        fake.setIntFor ("mixClip_laneIndex", address, clips[i].lane);
        fake.setRecord ("mixClip_rangeOnMixInBeats", ::TimeRange { clips[i].start, clips[i].end }, address);
    }
}
} // namespace

TEST_F (EngineQueries, SmallIntegersBecomeTheirValues)
{
    struct Count
    {
        std::int64_t engine;
        int expected;
    };
    // The count wraps into 0 to 3 in both directions. 5 gives 1, and -1 gives 3, where C++'s %
    // alone would give -1; -4 lands exactly on 0.
    for (const auto& count : { Count { 0, 0 }, Count { 3, 3 }, Count { 5, 1 }, Count { -1, 3 }, Count { -3, 1 }, Count { -4, 0 } })
    {
        SCOPED_TRACE (count.engine);
        EXPECT_EQ (bridge::countInBarFromValue (count.engine), count.expected);
    }

    using bridge::Intensity;
    struct Level
    {
        int engine;
        Intensity expected;
    };
    // Intensities clamp instead of wrapping: 7 becomes the highest level and -2 the lowest.
    for (const auto& level : { Level { 0, Intensity::zero }, Level { 2, Intensity::medium }, Level { 4, Intensity::veryHigh },
                               Level { 7, Intensity::veryHigh }, Level { -2, Intensity::zero } })
    {
        SCOPED_TRACE (level.engine);
        EXPECT_EQ (bridge::intensityFromValue (level.engine), level.expected);
    }

    EXPECT_EQ (bridge::stemKindFromValue (0), bridge::StemKind::bass);
    EXPECT_EQ (bridge::stemKindFromValue (3), bridge::StemKind::other);
    // A stem kind has no nearest neighbour to clamp to, so the first value past the last kind
    // gives no kind at all.
    EXPECT_EQ (bridge::stemKindFromValue (4), std::nullopt);
}

TEST_F (EngineQueries, BeatMapAndStructureQueriesConvertWhatTheEngineReturns)
{
    auto& fake = FakeEngine::instance();
    const auto beatMap = handleAt<BeatMapHandle> (0x2000);
    // Both -1s are deliberate: the first is the beat index, cast because the keys are unsigned,
    // and the second is the engine's raw answer, which must wrap to 3.
    fake.setIntFor ("beatMap_countInBarForBeatIndex", static_cast<std::uint64_t> (-1), -1);
    fake.setIntFor ("beatMap_beatOfFirstDownbeat", 0x2000, -3);
    EXPECT_EQ (bridge::countInBar (beatMap, -1), 3);
    EXPECT_EQ (bridge::beatOfFirstDownbeat (beatMap), 1);

    // The result is ignored; the logged argument is what gets checked.
    bridge::beatStartInSeconds (beatMap, 17);
    EXPECT_EQ (fake.calls().back(), "beatMap_beatStartInSecs(0x2000, 17)") << "the beat index goes as a real";

    const auto interval = handleAt<StructureIntervalHandle> (0x3000);
    fake.setIntFor ("structureInterval_intensity", 0x3000, 7);
    fake.setText ("structureInterval_name", "Drop");
    // The engine's span is a start and a length, the bridge's range a start and an end: 4 with
    // length 8 becomes 4 to 12.
    fake.setRecord ("mix_intervalSpanInBeats", TimeSpan { 4.0, 8.0 });
    EXPECT_EQ (bridge::intensityOf (interval), bridge::Intensity::veryHigh);
    EXPECT_EQ (bridge::intervalName (interval), "Drop");
    EXPECT_EQ (bridge::intervalSpanInBeats (mix, interval), (bridge::TimeRange { 4.0, 12.0 }));
    EXPECT_EQ (fake.freshTextsOutstanding(), 0);
    EXPECT_EQ (fake.foreignFrees(), 0) << "a borrowed name is never freed";
}

TEST_F (EngineQueries, SongQueriesAskWithTheRecordsSong)
{
    auto& fake = FakeEngine::instance();
    bridge::SongRecord stem;
    stem.song = handleAt<SongHandle> (0x40);
    bridge::SongRecord full;
    full.song = handleAt<SongHandle> (0x41);
    fake.setIntFor ("songInfo_isStem", 0x40, 1);
    fake.setIntFor ("songInfo_stemType", 0x40, 2);
    // The full song is given a stem type too, though it is not marked as a stem, so a query that
    // skipped the stem check would show up in the call count below.
    fake.setIntFor ("songInfo_stemType", 0x41, 1);

    EXPECT_EQ (bridge::stemKind (stem), bridge::StemKind::vocals);
    EXPECT_EQ (bridge::stemKind (full), std::nullopt);
    EXPECT_EQ (fake.callCount ("songInfo_stemType"), 1) << "the kind is asked only of a stem";
}

TEST_F (EngineQueries, ClipAtFindsTheFirstClipUnderThePosition)
{
    struct Case
    {
        const char* name;
        std::vector<ScriptedClip> clips;
        double position;
        bool startInclusive;
        // The expected clip's address, so 0x100 stands for index 0 and nullopt for no clip.
        std::optional<std::uintptr_t> found;
    };
    // All cases ask for lane 0 at beat 4. The end of a clip is exclusive even when its start is
    // inclusive. In the overlap case index 0 is on another lane, while indexes 1 (2 to 8) and 2 (0
    // to 6) both cover the beat; 0x101 wins by index, although the other starts earlier.
    const Case cases[] = {
        { "no clips", {}, 4.0, true, std::nullopt },
        { "inside", { { 0, 0, 8 } }, 4.0, false, 0x100 },
        { "at the start, inclusive", { { 0, 4, 8 } }, 4.0, true, 0x100 },
        { "at the start, exclusive", { { 0, 4, 8 } }, 4.0, false, std::nullopt },
        { "at the end", { { 0, 0, 4 } }, 4.0, true, std::nullopt },
        { "another lane", { { 1, 0, 8 } }, 4.0, true, std::nullopt },
        { "overlap: the lower index", { { 1, 0, 8 }, { 0, 2, 8 }, { 0, 0, 6 } }, 4.0, true, 0x101 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FakeEngine::instance().reset();
        scriptClips (c.clips);
        // A selection of zero length, so that only the position decides.
        const bridge::TimeSelection selection { mix, 0, { c.position, c.position } };
        const auto clip = bridge::clipAt (selection, c.startInclusive);
        EXPECT_EQ (clip.has_value(), c.found.has_value());
        // The mismatch is already reported above; this guard keeps an empty optional from being
        // dereferenced.
        if (clip && c.found)
        {
            EXPECT_EQ (clip->address(), *c.found);
        }
        EXPECT_EQ (bridge::hasClipAt (selection, c.startInclusive), c.found.has_value());
        EXPECT_EQ (bridge::mixHasClips (mix), ! c.clips.empty());
    }
}

TEST_F (EngineQueries, ACountBelowOneGivesAnEmptySequence)
{
    FakeEngine::instance().setInt ("mix_numIntervals", -2);
    const auto intervals = bridge::intervalsOf (mix);
    EXPECT_TRUE (intervals.empty());
    EXPECT_EQ (intervals.begin(), intervals.end());
    // A negative count must not reach a loop or a size: no interval is asked for.
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_interval"), 0);
}

TEST_F (EngineQueries, TheProjectFunctionsBindTogetherOrFailTogether)
{
    {
        // The block ends the first resolver before the second one is made, so the hidden name
        // applies to a new set of lookups.
        uitest::CountingResolver resolver;
        bridge::MixProjectFunctions functions;
        const std::vector<std::string> expected = { "mixProject_isValid", "mixProject_name", "mixProject_renameTo",
                                                    "mixProject_mixFilePath", "mixProject_durationSecs",
                                                    "mixProject_hasMissingSongs", "mixProject_loadMix",
                                                    "mixProject_loadedMix", "mixProject_unloadMix",
                                                    "mixProject_numSongs", "mixProject_song" };
        EXPECT_EQ (resolver.lookups(), expected) << "all eleven at once, before any call";
    }
    uitest::CountingResolver resolver;
    // The last of the eleven names, so the constructor must still throw after the ten before it
    // were found.
    resolver.hide ("mixProject_song");
    try
    {
        bridge::MixProjectFunctions functions;
        FAIL() << "made without mixProject_song";
    }
    catch (const bridge::EngineSymbolMissing& missing)
    {
        EXPECT_EQ (missing.name, "mixProject_song");
    }
}

TEST_F (EngineQueries, AProjectWithoutALoadedMixGivesNone)
{
    auto& fake = FakeEngine::instance();
    const auto project = handleAt<ProjectHandle> (0x50);
    // Nothing is scripted for this project yet, so the fake's null pointer has to become nullopt,
    // not a handle holding null.
    EXPECT_EQ (bridge::loadedMixOf (project), std::nullopt);
    fake.setPointerFor ("mixProject_loadedMix", 0x50, reinterpret_cast<void*> (std::uintptr_t { 0x1000 }));
    EXPECT_EQ (bridge::loadedMixOf (project), mix);
    fake.setText ("mixProject_name", "Friday");
    EXPECT_EQ (bridge::projectName (project), "Friday");
}
