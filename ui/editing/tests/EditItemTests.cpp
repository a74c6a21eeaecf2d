/*
 * Scripts small mixes into the fake engine and checks what the editor derives from them: clips
 * grouped into songs, songs listed as rows with click and arrow selection, tempo targets assigned
 * to rows, and everything downstream of a selection. A test calls script first and only then
 * builds songs, a list or an editor, since these get the mix from the fake. Handles are made-up
 * addresses, and expectations name an item by its offset from the base address of its kind. The
 * fake is shared by the tests, so the fixture resets it after each one.
 */
#include "ui/editing/EditItem.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using uitest::FakeEngine;

using uitest::handleAt;

const auto mix = handleAt<MixHandle> (0x1000);

// A mix as the fake engine answers for it: clip i at 0x100 + i, transition i at 0x200 + i,
// tempo target i at 0x300 + i, source songs at 0x10 + their number.
struct FakeClip
{
    // Signed, so that a test can place a clip on lane -1 as well as on one past the last lane.
    std::int64_t lane;
    double start, end;
    // Clips with the same number get the same source song handle, which is what makes neighbours
    // on a lane one song.
    int song;
};
struct FakeTransition
{
    std::int64_t lane;
    double start, end;
};
struct FakeTarget
{
    double position;
    bool ramp;
};
struct FakeMix
{
    std::int64_t lanes = 1;
    std::vector<FakeClip> clips;
    std::vector<FakeTransition> transitions;
    std::vector<FakeTarget> targets;
};

// Starts with a reset, so anything a test scripts beyond this mix has to be set after the call.
// Handles are looked up by index, while the properties of an item are looked up by the address
// handed out for that index; clip 2, for instance, is found at index 2 and its lane and range at
// 0x102.
void script (const FakeMix& mixture)
{
    auto& fake = FakeEngine::instance();
    fake.reset();
    fake.setInt ("mix_numLanes", mixture.lanes);
    fake.setInt ("mix_nrOfClips", static_cast<std::int64_t> (mixture.clips.size()));
    for (std::size_t i = 0; i < mixture.clips.size(); ++i)
    {
        const auto& clip = mixture.clips[i];
        const std::uintptr_t address = 0x100 + i;
        fake.setPointerFor ("mix_clip", i, reinterpret_cast<void*> (address));
        fake.setIntFor ("mixClip_laneIndex", address, clip.lane);
        fake.setRecord ("mixClip_rangeOnMixInBeats", ::TimeRange { clip.start, clip.end }, address);
        SongInfo source {};
        // Artist and title are the same for each clip, so a test that tells two songs apart can do
        // so only by the song handle.
        source.artist = "Artist";
        source.title = "Title";
        source.song = reinterpret_cast<SongHandle> (std::uintptr_t (0x10 + clip.song));
        fake.setRecord ("mixClip_sourceSongInfo", source, address);
    }
    fake.setInt ("mix_nrOfEffectBlocks", static_cast<std::int64_t> (mixture.transitions.size()));
    for (std::size_t i = 0; i < mixture.transitions.size(); ++i)
    {
        const std::uintptr_t address = 0x200 + i;
        fake.setPointerFor ("mix_effectBlock", i, reinterpret_cast<void*> (address));
        fake.setIntFor ("mixClipTransition_laneIndex", address, mixture.transitions[i].lane);
        fake.setRecord ("mixClipTransition_rangeOnMix", ::TimeRange { mixture.transitions[i].start, mixture.transitions[i].end }, address);
    }
    fake.setInt ("mixTimeline_nrOfTempoTargets", static_cast<std::int64_t> (mixture.targets.size()));
    for (std::size_t i = 0; i < mixture.targets.size(); ++i)
    {
        const std::uintptr_t address = 0x300 + i;
        fake.setPointerFor ("mixTimeline_tempoTarget", i, reinterpret_cast<void*> (address));
        fake.setRealFor ("mixTempoTarget_positionInBeats", address, mixture.targets[i].position);
        fake.setIntFor ("mixTempoTarget_isRamp", address, mixture.targets[i].ramp ? 1 : 0);
    }
}

// Each song as its clips' and transitions' indexes, lane by lane.
std::vector<std::string> shapeOf (const editing::SongsByLane& songs)
{
    // Subtracting the base address gives back the index used in script: a clip at 0x102 prints as
    // c2 and a transition at 0x200 as t0. A lane without songs adds no line, so the number of
    // lanes needs a check of its own.
    std::vector<std::string> shape;
    for (const auto& lane : songs)
        for (const auto& song : lane)
        {
            std::string text = "lane " + std::to_string (song.lane) + ":";
            for (auto clip : song.clips)
                text += " c" + std::to_string (clip.address() - 0x100);
            for (auto transition : song.transitions)
                text += " t" + std::to_string (transition.address() - 0x200);
            shape.push_back (text);
        }
    return shape;
}

class EditItems : public ::testing::Test
{
protected:
    void TearDown() override { FakeEngine::instance().reset(); }
};
} // namespace

namespace editing
{
// Failures name an item by its kind and address (a song by its first clip's).
void PrintTo (const EditItem& item, std::ostream* out)
{
    // Indexed by the numeric value of the kind, so the order of these names must follow the order
    // of EditItem::Kind. A new kind needs a name here and a case below, or its address prints as
    // 0. GoogleTest finds PrintTo through the namespace of its argument, which is why it stands in
    // editing and not in the unnamed namespace.
    const char* kinds[] = { "clip", "song", "transition", "tempo target", "interval", "effect", "automation" };
    std::uintptr_t address = 0;
    switch (item.kind())
    {
        case EditItem::Kind::clip: address = item.clip().address(); break;
        // A song has no address of its own, and front() on an empty vector is undefined, hence the
        // 0 for a song without clips.
        case EditItem::Kind::song: address = item.song().clips.empty() ? 0 : item.song().clips.front().address(); break;
        case EditItem::Kind::clipTransition: address = item.clipTransition().address(); break;
        case EditItem::Kind::tempoTarget: address = item.tempoTarget().address(); break;
        case EditItem::Kind::interval: address = item.interval().address(); break;
        case EditItem::Kind::transitionEffect: address = item.transitionEffect().address(); break;
        case EditItem::Kind::automation: address = item.automation().address(); break;
    }
    *out << kinds[static_cast<int> (item.kind())] << " 0x" << std::hex << address << std::dec;
}
} // namespace editing

TEST_F (EditItems, SongsAreRunsOfOneSourceOnALane)
{
    struct Case
    {
        const char* name;
        FakeMix mix;
        std::vector<std::string> songs;
    };
    // Each mix reads lanes, clips, transitions, targets. Ranges are half-open: a transition 8..12
    // misses the clip 0..8 but meets 8..16. In the overlapping case t0 at 6..18 meets c0 and c1,
    // yet their song lists it once, while t1 lies on lane 1 of a one-lane mix and appears nowhere.
    // In the last case lanes 5 and -1 are outside the three lanes, so c1 and c2 are dropped.
    const Case cases[] = {
        { "A B A on one lane: three songs", { 1, { { 0, 0, 8, 1 }, { 0, 8, 16, 2 }, { 0, 16, 24, 1 } }, {}, {} },
          { "lane 0: c0", "lane 0: c1", "lane 0: c2" } },
        { "A A: one song of two clips", { 1, { { 0, 0, 8, 1 }, { 0, 8, 16, 1 } }, {}, {} }, { "lane 0: c0 c1" } },
        { "a song per lane", { 2, { { 0, 0, 8, 1 }, { 1, 4, 12, 1 }, { 0, 8, 16, 1 } }, {}, {} }, { "lane 0: c0 c2", "lane 1: c1" } },
        { "a transition touching the clip's end is not the song's",
          { 1, { { 0, 0, 8, 1 }, { 0, 8, 16, 2 } }, { { 0, 8, 12 } }, {} },
          { "lane 0: c0", "lane 0: c1 t0" } },
        { "an overlapping transition joins both songs, once each",
          { 1, { { 0, 0, 8, 1 }, { 0, 8, 16, 1 }, { 0, 16, 24, 2 } }, { { 0, 6, 18 }, { 1, 6, 18 } }, {} },
          { "lane 0: c0 c1 t0", "lane 0: c2 t0" } },
        { "a stored clip on a lane the mix lacks is in no song",
          { 3, { { 0, 0, 8, 1 }, { 5, 0, 8, 1 }, { -1, 0, 8, 1 }, { 2, 0, 8, 1 } }, {}, {} },
          { "lane 0: c0", "lane 2: c3" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        script (c.mix);
        const auto songs = editing::buildSongs (mix);
        // Empty lanes keep their place: in the last case lane 1 has no song, yet there are three
        // entries, so a lane number can serve as an index.
        EXPECT_EQ (songs.size(), static_cast<std::size_t> (c.mix.lanes));
        EXPECT_EQ (shapeOf (songs), c.songs);
    }
}

TEST_F (EditItems, ExcludedClipsAndTheSongOfAClip)
{
    script ({ 1, { { 0, 0, 8, 1 }, { 0, 8, 16, 2 }, { 0, 16, 24, 1 } }, {}, {} });
    // 0x101 is clip 1, the only clip of song 2, which parts the two clips of song 1.
    const std::vector excluded { handleAt<MixClipHandle> (0x101) };
    const auto songs = editing::buildSongs (mix, excluded);
    EXPECT_EQ (shapeOf (songs), (std::vector<std::string> { "lane 0: c0 c2" })) << "without B, the two A clips are one run";

    const auto* song = editing::songOfClip (songs, handleAt<MixClipHandle> (0x102));
    ASSERT_NE (song, nullptr);
    // The range runs from the start of the first clip to the end of the last, 0..8 and 16..24
    // giving 0..24, so it also covers the gap left by the excluded clip.
    EXPECT_EQ (editing::songRange (*song), (bridge::TimeRange { 0, 24 }));
    EXPECT_EQ (editing::songOfClip (songs, handleAt<MixClipHandle> (0x101)), nullptr);
    EXPECT_EQ (editing::itemRange (editing::EditItem::ofSong (*song), mix), (bridge::TimeRange { 0, 24 }));
    // A transition effect yields no range, so callers of itemRange must be ready for an empty
    // optional.
    EXPECT_EQ (editing::itemRange (editing::EditItem::ofTransitionEffect (handleAt<TransitionEffectHandle> (0x9)), mix), std::nullopt);

    EXPECT_EQ (editing::EditItem::ofClip (handleAt<MixClipHandle> (0x100)), editing::EditItem::ofClip (handleAt<MixClipHandle> (0x100)));
    EXPECT_NE (editing::EditItem::ofClip (handleAt<MixClipHandle> (0x100)),
               editing::EditItem::ofClipTransition (handleAt<MixClipTransitionHandle> (0x100)))
        << "one address, two kinds";
}

TEST_F (EditItems, RowsStepWithTheArrowsAndShift)
{
    // Four songs in play order, on two lanes.
    script ({ 2, { { 0, 0, 8, 1 }, { 1, 6, 14, 2 }, { 0, 12, 20, 3 }, { 1, 18, 26, 4 } }, {}, {} });
    // Rows follow the start beats 0, 6, 12 and 18 across both lanes rather than lane by lane,
    // which is why row 1 is on lane 1.
    editing::SongListModel list (mix);
    ASSERT_EQ (list.rows().size(), 4u);
    EXPECT_EQ (list.rows()[1].song.lane, 1);

    struct Step
    {
        const char* name;
        std::vector<std::size_t> before;
        bool up, shift;
        std::vector<std::size_t> after;
    };
    const Step steps[] = {
        { "no anchor: row 0", {}, false, false, { 0 } },
        { "down", { 1 }, false, false, { 2 } },
        { "down on the last row stays", { 3 }, false, false, { 3 } },
        { "up on row 0 stays", { 0 }, true, false, { 0 } },
        { "shift+down", { 1 }, false, true, { 1, 2 } },
        { "shift+up", { 2 }, true, true, { 1, 2 } },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.name);
        // Also drops the anchor left by the previous case; a case with an empty "before" then
        // steps with no anchor and lands on row 0.
        list.clearRowSelection();
        if (! s.before.empty())
            list.selectRow (s.before.front());
        list.step (s.up, s.shift);
        // Selected rows come back in ascending order, so shift+up from row 2 gives 1, 2 although
        // row 1 was added last.
        EXPECT_EQ (list.selectedRows(), s.after);
    }

    list.selectRow (1);
    // The callbacks are attached after selectRow (1), so the log holds nothing but what the two
    // steps report.
    std::vector<std::string> told;
    list.setRangeSelection = [&] (std::int64_t lane, double position) {
        told.push_back ("range " + std::to_string (lane) + " " + std::to_string (int (position)));
    };
    list.rowStepped = [&] (std::size_t row) { told.push_back ("row " + std::to_string (row)); };
    // Shift leaves the anchor at row 1 and moves the far end, first to row 2 and then to row 3.
    // Each step reports the range before the row, with the lane and start beat of the row reached:
    // lane 0 at 12, then lane 1 at 18.
    list.step (false, true);
    list.step (false, true);
    EXPECT_EQ (list.selectedRows(), (std::vector<std::size_t> { 1, 2, 3 })) << "shift+down twice: three rows";
    EXPECT_EQ (list.anchor(), 1u);
    EXPECT_EQ (told, (std::vector<std::string> { "range 0 12", "row 2", "range 1 18", "row 3" }));
}

TEST_F (EditItems, RowSelectionByClickAndShiftClick)
{
    script ({ 1, { { 0, 0, 8, 1 }, { 0, 8, 16, 2 }, { 0, 16, 24, 3 }, { 0, 24, 32, 4 } }, {}, {} });
    editing::SongListModel list (mix);
    int notices = 0;
    auto listening = list.selectionChanged.listen ([&] { ++notices; });

    list.extendRowSelection (2);
    EXPECT_EQ (list.selectedRows(), (std::vector<std::size_t> { 2 })) << "without an anchor, as a click";
    list.selectRow (2);
    EXPECT_EQ (notices, 1) << "clicking the only selected row changes nothing";
    // The anchor is row 2 from the click, so extending to row 0 selects upwards and takes in the
    // row between.
    list.extendRowSelection (0);
    EXPECT_EQ (list.selectedRows(), (std::vector<std::size_t> { 0, 1, 2 }));

    list.selectAllRows();
    list.extendRowSelection (1);
    EXPECT_EQ (list.selectedRows(), (std::vector<std::size_t> { 0, 1, 2, 3 })) << "the base of all rows stays";

    list.clearRowSelection (false);
    EXPECT_TRUE (list.selectedRows().empty());
    // One notice had come by the click on row 2, so the four calls after it add three between
    // them. A change in when the list notifies shows up in this total.
    EXPECT_EQ (notices, 4);
}

TEST_F (EditItems, TempoTargetsBelongToTheRowsAroundThem)
{
    // Rows 0..8, 6..14 (lane 1), 12..20; targets: inside one row, in two overlapping rows (a
    // ramp and a step), on a boundary, before every row.
    script ({ 2,
              { { 0, 0, 8, 1 }, { 1, 6, 14, 2 }, { 0, 12, 20, 3 } },
              {},
              { { 2, false }, { 7, true }, { 7, false }, { 12, false }, { -1, false } } });
    editing::SongListModel list (mix);
    const auto target = [] (int i) { return handleAt<TempoTargetHandle> (0x300 + std::uintptr_t (i)); };
    using Targets = std::vector<bridge::Handle<TempoTargetHandle>>;
    // Beat 7 lies in both row 0 (0..8) and row 1 (6..14). The step, target 2, goes to the earlier
    // row and the ramp, target 1, to the later one, so no target is listed twice.
    EXPECT_EQ (list.tempoTargetsOfRow (0), (Targets { target (0), target (2) }));
    EXPECT_EQ (list.tempoTargetsOfRow (1), (Targets { target (1), target (3) })) << "12 lies inside row 1 only";
    // Target 3 sits exactly on the start of row 2 at beat 12, and a row does not claim a target on
    // its own start. Target 4 at -1 precedes the rows and belongs to none.
    EXPECT_EQ (list.tempoTargetsOfRow (2), Targets {});
}

TEST_F (EditItems, SelectAllDownstreamTakesEverythingFromTheEarliestSelectedItem)
{
    // Lane 0: song A (c0 0..8), song B (c1 8..16, c2 16..24, transition t0 14..18);
    // lane 1: song C (c3 4..12), song D (c4 20..28); tempo targets at 2 and 10; intervals at 0
    // and 12.
    const FakeMix fakeMix { 2,
                            { { 0, 0, 8, 1 }, { 0, 8, 16, 2 }, { 0, 16, 24, 2 }, { 1, 4, 12, 3 }, { 1, 20, 28, 4 } },
                            { { 0, 14, 18 } },
                            { { 2, false }, { 10, false } } };
    // The index is added to the base address of the kind, so item ('c', 3) is the clip at 0x103. A
    // letter other than c, t and T makes an interval.
    const auto item = [] (char kind, std::uintptr_t index) {
        switch (kind)
        {
            case 'c': return editing::EditItem::ofClip (handleAt<MixClipHandle> (0x100 + index));
            case 't': return editing::EditItem::ofClipTransition (handleAt<MixClipTransitionHandle> (0x200 + index));
            case 'T': return editing::EditItem::ofTempoTarget (handleAt<TempoTargetHandle> (0x300 + index));
            default: return editing::EditItem::ofInterval (handleAt<StructureIntervalHandle> (0x400 + index));
        }
    };
    // The intervals are set after script because script resets the fake. A TimeSpan holds a start
    // and a length, so { 12, 8 } covers beats 12 to 20.
    const auto scriptAll = [&] {
        script (fakeMix);
        auto& fake = FakeEngine::instance();
        fake.setInt ("mix_numIntervals", 2);
        fake.setPointerFor ("mix_interval", 0, reinterpret_cast<void*> (std::uintptr_t { 0x400 }));
        fake.setPointerFor ("mix_interval", 1, reinterpret_cast<void*> (std::uintptr_t { 0x401 }));
        fake.setRecord ("mix_intervalSpanInBeats", TimeSpan { 0, 12 }, 0x400);
        fake.setRecord ("mix_intervalSpanInBeats", TimeSpan { 12, 8 }, 0x401);
    };

    {
        SCOPED_TRACE ("from the tempo target at 2");
        scriptAll();
        editing::MixEditorState editor (mix);
        editor.setSelection ({ item ('T', 0) });
        const auto downstream = editing::selectAllDownstream (editor);
        const auto songB = editing::EditItem::ofSong (editor.songsByLane()[0][1]);
        // Sorted by start beat: 2, 4, 8, 10, 12, 20. Clip c0 and the first interval start at 0,
        // before the selected target, and are left out. Clips c1, c2 and transition t0 do not
        // appear by themselves because song B stands for them.
        const std::vector<editing::EditItem> expected { item ('T', 0), item ('c', 3), songB, item ('T', 1), item ('i', 1), item ('c', 4) };
        EXPECT_EQ (downstream, expected) << "song B as one item, single clips as clips, nothing of song A";
    }
    {
        SCOPED_TRACE ("from the clip c1, with c4 selected too");
        scriptAll();
        editing::MixEditorState editor (mix);
        // The order of the selection does not matter: c1 at beat 8 is the earliest item although
        // it is listed second.
        editor.setSelection ({ item ('c', 4), item ('c', 1) });
        const auto downstream = editing::selectAllDownstream (editor);
        // Again in order of start: 10, 12, 14, 16, 20. Here the transition t0 and the clip c2
        // appear as items of their own instead of inside song B.
        const std::vector<editing::EditItem> expected { item ('T', 1), item ('i', 1), item ('t', 0), item ('c', 2), item ('c', 4) };
        EXPECT_EQ (downstream, expected);
    }
    {
        SCOPED_TRACE ("nothing with a range selected");
        scriptAll();
        editing::MixEditorState editor (mix);
        // The selection is not empty, but its one item gives no beat to start from, so the result
        // is empty.
        editor.setSelection ({ editing::EditItem::ofAutomation (handleAt<EffectParameterAutomationHandle> (0x9)) });
        EXPECT_TRUE (editing::selectAllDownstream (editor).empty());
    }
}
