/*
 * Checks which changes a drag makes to the mix by comparing the log of a scripted fake engine with
 * an expected list of calls. A test describes a small mix as plain numbers, puts it into the fake,
 * builds a MoveOperation from an editor that reads it, moves the target and applies. The fake is
 * one shared instance whose reset drops its answers together with its log, so the mix is scripted
 * a second time between building the move and applying it. The last test never applies: it reads
 * the snapshot, the snap points and the deltas of a move still being dragged.
 */
#include "ui/editing/MixEditorState.h"
#include "ui/editing/MoveOperation.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace
{
using editing::EditItem;
using uitest::FakeEngine;

using uitest::handleAt;

// A made-up address that only has to be recognisable: it comes back as 0x1000 in the expected
// calls.
const auto mix = handleAt<MixHandle> (0x1000);

// A mix as the fake answers for it: clip i at 0x100 + i (source song 0x10 + i: each clip its own
// song), transition i at 0x200 + i, tempo target i at 0x300 + i, interval i at 0x400 + i.
struct Placed
{
    std::int64_t lane;
    // Positions in beats, with the end as a position and not a length.
    double start, end;
};
struct FakeMix
{
    std::int64_t lanes = 3;
    std::vector<Placed> clips;
    std::vector<Placed> transitions;
    std::vector<double> targets;
    std::vector<Placed> intervals; // lane unused
};

// Starts from a reset, so nothing scripted or logged earlier survives a call. The lists are
// answered by index and the properties of an object by its address: mix_clip for 1 gives 0x101,
// and the lane is then asked for 0x101.
void script (const FakeMix& fakeMix)
{
    auto& fake = FakeEngine::instance();
    fake.reset();
    fake.setInt ("mix_numLanes", fakeMix.lanes);
    fake.setInt ("mix_nrOfClips", static_cast<std::int64_t> (fakeMix.clips.size()));
    for (std::size_t i = 0; i < fakeMix.clips.size(); ++i)
    {
        const std::uintptr_t address = 0x100 + i;
        fake.setPointerFor ("mix_clip", i, reinterpret_cast<void*> (address));
        fake.setIntFor ("mixClip_laneIndex", address, fakeMix.clips[i].lane);
        fake.setRecord ("mixClip_rangeOnMixInBeats", ::TimeRange { fakeMix.clips[i].start, fakeMix.clips[i].end }, address);
        SongInfo source {};
        // Giving each clip its own source song keeps two neighbours on one lane from being read as
        // one song.
        source.song = reinterpret_cast<SongHandle> (std::uintptr_t (0x10 + i));
        fake.setRecord ("mixClip_sourceSongInfo", source, address);
    }
    fake.setInt ("mix_nrOfEffectBlocks", static_cast<std::int64_t> (fakeMix.transitions.size()));
    for (std::size_t i = 0; i < fakeMix.transitions.size(); ++i)
    {
        const std::uintptr_t address = 0x200 + i;
        fake.setPointerFor ("mix_effectBlock", i, reinterpret_cast<void*> (address));
        fake.setIntFor ("mixClipTransition_laneIndex", address, fakeMix.transitions[i].lane);
        fake.setRecord ("mixClipTransition_rangeOnMix", ::TimeRange { fakeMix.transitions[i].start, fakeMix.transitions[i].end }, address);
    }
    fake.setInt ("mixTimeline_nrOfTempoTargets", static_cast<std::int64_t> (fakeMix.targets.size()));
    for (std::size_t i = 0; i < fakeMix.targets.size(); ++i)
    {
        fake.setPointerFor ("mixTimeline_tempoTarget", i, reinterpret_cast<void*> (std::uintptr_t (0x300 + i)));
        fake.setRealFor ("mixTempoTarget_positionInBeats", 0x300 + i, fakeMix.targets[i]);
    }
    fake.setInt ("mix_numIntervals", static_cast<std::int64_t> (fakeMix.intervals.size()));
    for (std::size_t i = 0; i < fakeMix.intervals.size(); ++i)
    {
        const std::uintptr_t address = 0x400 + i;
        fake.setPointerFor ("mix_interval", i, reinterpret_cast<void*> (address));
        // An interval is answered as start and length, unlike the start and end of clips and
        // transitions: 28 to 40 is scripted as 28 with length 12.
        fake.setRecord ("mix_intervalSpanInBeats", TimeSpan { fakeMix.intervals[i].start, fakeMix.intervals[i].end - fakeMix.intervals[i].start },
                        address);
    }
}

EditItem clip (std::uintptr_t i) { return EditItem::ofClip (handleAt<MixClipHandle> (0x100 + i)); }
EditItem transition (std::uintptr_t i) { return EditItem::ofClipTransition (handleAt<MixClipTransitionHandle> (0x200 + i)); }
EditItem target (std::uintptr_t i) { return EditItem::ofTempoTarget (handleAt<TempoTargetHandle> (0x300 + i)); }
EditItem interval (std::uintptr_t i) { return EditItem::ofInterval (handleAt<StructureIntervalHandle> (0x400 + i)); }
// Puts a song together by hand from clip and transition numbers, so a case can name one in its
// table before any editor exists to group the clips.
EditItem songOf (std::int64_t lane, std::vector<std::uintptr_t> clips, std::vector<std::uintptr_t> transitions)
{
    editing::Song song;
    song.lane = lane;
    for (auto i : clips)
        song.clips.push_back (handleAt<MixClipHandle> (0x100 + i));
    for (auto i : transitions)
        song.transitions.push_back (handleAt<MixClipTransitionHandle> (0x200 + i));
    return EditItem::ofSong (song);
}

// The calls that change the mix, in order.
std::vector<std::string> changes()
{
    // A changing call that is missing from this set is dropped from the comparison without a word,
    // so a new kind of change has to be added here before a case can check it.
    static const std::set<std::string> changing = {
        "mixClip_changePlayStart", "mixClip_changePlayEnd", "mix_removeClip", "mix_removeEffectBlock",
        "mixClipTransition_setRangeOnMix", "mixClipTransition_trimAutomationsTo", "mixClipTransition_moveRangeOnMix",
        "mixClipTransition_setLaneIndex", "mix_removeInterval", "mix_changeIntervalSpanStart", "mix_changeIntervalSpanEnd",
        "mix_moveIntervalSpan", "mixTimeline_removeTempoTarget", "mixTimeline_moveTempoTarget", "mixClip_moveTo",
    };
    std::vector<std::string> kept;
    for (const auto& call : FakeEngine::instance().calls())
        if (changing.count (call.substr (0, call.find ('('))) != 0)
            kept.push_back (call);
    return kept;
}

class MoveOperations : public ::testing::Test
{
protected:
    void TearDown() override { FakeEngine::instance().reset(); }
};
} // namespace

TEST_F (MoveOperations, TheMoveClearsItsDestinationAndMapsLanes)
{
    struct Case
    {
        const char* name;
        FakeMix mix;
        std::vector<EditItem> items, extra;
        bool paired;
        std::int64_t fromLane, toLane;
        // Added to the grab position of 100, so it is the distance of the drag and not a place in
        // the mix.
        double byBeats;
        std::vector<std::string> changes;
    };
    // In the first case clip 0 lands on 20..28 and overlaps 24..40, so clip 1 becomes 28..40. In
    // the second it lands on 12..16 inside 10..40: the part 16..40 stays and 10..12 is given up.
    // The two tempo targets moved by 9 span 9..13, which takes out those at 9 and 12 but not the
    // one at 13, as the end is exclusive; a single target spans nothing and so removes none. The
    // intervals land as one span, 20..32, so 28..40 now starts at 32 while 14..18 is untouched.
    const Case cases[] = {
        { "a longer clip is trimmed on the side nearer the moved one",
          { 3, { { 0, 0, 8 }, { 0, 24, 40 } }, {}, {}, {} },
          { clip (0) }, {}, false, 0, 0, 20,
          { "mixClip_changePlayStart(0x101, 28, 0)", "mixClip_changePlayEnd(0x101, 40, 0)", "mixClip_moveTo(0x100, 0, 20, 0)" } },
        { "a clip inside the moved one's middle is not split: its far part stays",
          { 3, { { 0, 0, 4 }, { 0, 10, 40 } }, {}, {}, {} },
          { clip (0) }, {}, false, 0, 0, 12,
          { "mixClip_changePlayStart(0x101, 16, 0)", "mixClip_changePlayEnd(0x101, 40, 0)", "mixClip_moveTo(0x100, 0, 12, 0)" } },
        { "a covered clip is removed after the pass",
          { 3, { { 0, 0, 8 }, { 0, 21, 27 } }, {}, {}, {} },
          { clip (0) }, {}, false, 0, 0, 20,
          { "mix_removeClip(0x1000, 0x101, 0, 0)", "mixClip_moveTo(0x100, 0, 20, 0)" } },
        { "paired 0 to 3 swaps lanes 0 and 1, lane 2 stays",
          { 4, { { 0, 0, 8 }, { 1, 8, 16 }, { 2, 16, 24 } }, {}, {}, {} },
          { clip (0) }, { clip (1), clip (2) }, true, 0, 3, 0,
          { "mixClip_moveTo(0x100, 1, 0, 0)", "mixClip_moveTo(0x101, 0, 8, 0)", "mixClip_moveTo(0x102, 2, 16, 0)" } },
        { "paired 1 to 2 keeps lanes, and lane 2's clip stays whole",
          { 3, { { 1, 0, 8 }, { 2, 4, 12 } }, {}, {}, {} },
          { clip (0) }, {}, true, 1, 2, 4,
          { "mixClip_moveTo(0x100, 1, 4, 0)" } },
        { "a lane below 0 deletes the clip and its transition",
          { 3, { { 0, 0, 8 } }, { { 0, 6, 8 } }, {}, {} },
          { songOf (0, { 0 }, { 0 }) }, {}, false, 1, 0, 0,
          { "mix_removeEffectBlock(0x1000, 0x200)", "mix_removeClip(0x1000, 0x100, 0, 0)" } },
        { "the transitions among the extra items move once",
          { 3, { { 0, 0, 8 }, { 0, 8, 16 } }, { { 0, 6, 10 }, { 0, 14, 18 } }, {}, {} },
          { clip (0) }, { songOf (0, { 1 }, { 1 }), transition (0), transition (1) }, false, 0, 0, -2,
          { "mixClipTransition_moveRangeOnMix(0x201, 12)", "mixClipTransition_setLaneIndex(0x201, 0)",
            "mixClipTransition_moveRangeOnMix(0x200, 4)", "mixClipTransition_setLaneIndex(0x200, 0)",
            "mixClip_moveTo(0x100, 0, -2, 0)", "mixClip_moveTo(0x101, 0, 6, 0)" } },
        { "a single tempo target removes none, even at its destination",
          { 3, {}, {}, { 10, 16 }, {} },
          { target (0) }, {}, false, 0, 0, 6,
          { "mixTimeline_moveTempoTarget(0x1000, 0x300, 16, 0)" } },
        { "tempo targets within the moved span's destination go",
          { 3, {}, {}, { 0, 4, 9, 12, 13 }, {} },
          { target (0), target (1) }, {}, false, 0, 0, 9,
          { "mixTimeline_removeTempoTarget(0x1000, 0x302)", "mixTimeline_removeTempoTarget(0x1000, 0x303)",
            "mixTimeline_moveTempoTarget(0x1000, 0x300, 9, 0)",
            "mixTimeline_moveTempoTarget(0x1000, 0x301, 13, 0)" } },
        { "an interval partly under the moved span keeps its uncovered part",
          { 3, {}, {}, {}, { { 0, 0, 4 }, { 0, 8, 12 }, { 0, 28, 40 }, { 0, 14, 18 } } },
          { interval (0), interval (1) }, {}, false, 0, 0, 20,
          { "mix_changeIntervalSpanStart(0x1000, 0x402, 32)", "mix_moveIntervalSpan(0x1000, 0x400, 20)",
            "mix_moveIntervalSpan(0x1000, 0x401, 28)" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The mix has to be in place before the editor and the move are built, since the songs by
        // lane come from the engine's answers.
        script (c.mix);
        editing::MixEditorState editor (mix);
        // The grab position of 100 lies far from the items on purpose of the arithmetic: the
        // result depends on the difference to the target alone. With byBeats 20 the target is 120
        // and a clip at 0 goes to 20.
        editing::MoveOperation move (editor, c.items, editor.songsByLane(), c.fromLane, c.items.front(), 100.0, c.paired, c.extra);
        move.updateTarget (c.toLane, 100.0 + c.byBeats);
        FakeEngine::instance().reset();
        // Puts back the same answers, so that apply meets an unchanged mix and the log starts with
        // its own calls.
        script (c.mix);
        move.apply();
        // Compares whole lists, so the order counts as well: room is made at the destination
        // before the moved items are placed there.
        EXPECT_EQ (changes(), c.changes);
        EXPECT_TRUE (move.isApplied());
    }
}

TEST_F (MoveOperations, TheMoveIsOneBatchedStepUnlessNested)
{
    script ({ 3, { { 0, 0, 8 } }, {}, {}, {} });
    editing::MixEditorState editor (mix);
    // Both rounds use one editor, each with a new operation on the same clip.
    for (const bool nested : { false, true })
    {
        SCOPED_TRACE (nested ? "nested" : "alone");
        // No target is ever set, so the drag has length zero and stays on its lane.
        editing::MoveOperation move (editor, { clip (0) }, editor.songsByLane(), 0, clip (0), 0.0);
        FakeEngine::instance().reset();
        script ({ 3, { { 0, 0, 8 } }, {}, {}, {} });
        // When nested, the surrounding command is the one that opens the transaction and holds
        // back the notifications; a second transaction here would split its step in two.
        move.apply (nested);
        // Takes the names of all calls and not just the changing ones, so even a read ahead of the
        // transaction would fail the check on the first entry below.
        const auto names = FakeEngine::instance().callNames();
        const auto count = [&names] (const char* name) { return std::count (names.begin(), names.end(), name); };
        EXPECT_EQ (count ("mix_beginNewTransaction"), nested ? 0 : 1);
        EXPECT_EQ (count ("mix_startNotificationIgnoreState"), nested ? 0 : 1);
        EXPECT_EQ (count ("mix_endNotificationIgnoreState"), nested ? 0 : 1);
        EXPECT_EQ (count ("mix_sortClips"), 1) << "a zero drag still re-sorts";
        if (! nested)
        {
            EXPECT_EQ (names.front(), "mix_beginNewTransaction");
            EXPECT_EQ (names.back(), "mix_endNotificationIgnoreState");
            // Sorting is the last thing done while notifications are still held back, so listeners
            // are not told of a mix whose clips are out of order.
            EXPECT_EQ (names[names.size() - 2], "mix_sortClips");
        }
    }
}

TEST_F (MoveOperations, TheSnapshotAndTheTarget)
{
    // Lane 5 of a three-lane mix is no lane: its clip is in no entry.
    script ({ 3, { { 0, 4, 8 }, { 0, 0, 2 }, { 5, 0, 100 }, { 2, 10, 12 } }, { { 1, 6, 9 } }, { 3 }, { { 0, 1, 20 } } });
    editing::MixEditorState editor (mix);
    editor.setRangeSelection (1, 7.0);
    int rangeNotices = 0;
    auto listening = editor.rangeChanged.listen ([&] { ++rangeNotices; });
    // Clip 3 on lane 2 is left out of the move. The tempo target and the interval come in as extra
    // items, yet count in the snapshot like the others.
    editing::MoveOperation move (editor, { clip (0), clip (1), clip (2), transition (0) }, editor.songsByLane(), 0, clip (0), 4.0, false,
                                 { target (0), interval (0) });
    const auto& snapshot = move.snapshot();
    ASSERT_EQ (snapshot.clipRangeByLane.size(), 3u);
    // One range covers both moved clips of the lane, 4..8 and 0..2, including the gap between
    // them.
    EXPECT_EQ (snapshot.clipRangeByLane[0], (bridge::TimeRange { 0, 8 }));
    EXPECT_EQ (snapshot.clipRangeByLane[1], std::nullopt);
    // Lane 2 does have a clip, but one that is not moving, so it gives no range.
    EXPECT_EQ (snapshot.clipRangeByLane[2], std::nullopt);
    EXPECT_EQ (snapshot.transitionRangeByLane[1], (bridge::TimeRange { 6, 9 }));
    EXPECT_EQ (snapshot.intervalSpan, (bridge::TimeRange { 1, 20 }));
    // A single target makes a span of length zero, not an absent one.
    EXPECT_EQ (snapshot.tempoTargetSpan, (bridge::TimeRange { 3, 3 }));
    EXPECT_EQ (snapshot.earliestStart, 0.0);
    // Comes from the interval ending at 20. The clip on lane 5 ends at 100 and would have won had
    // it been counted.
    EXPECT_EQ (snapshot.latestEnd, 20.0);
    // Lane 1 holds just the moved transition, which is enough to make it the last lane with
    // content.
    EXPECT_EQ (snapshot.lastContentLane, 1);
    EXPECT_EQ (rangeNotices, 1) << "the range selection is reset at its start";

    // Snap points: the edges of every song not moved as a song, in lane order (clips moved
    // alone leave their songs' edges behind; lane 5 has no songs), and of the transitions that
    // stay (none).
    std::vector<double> edges;
    for (const auto& point : move.snapPoints())
    {
        EXPECT_EQ (point.kind, editing::SnapPoint::Kind::itemEdge);
        edges.push_back (point.position);
    }
    // Within a lane the points follow the order of the songs and are not sorted by position, hence
    // 4 and 8 before 0 and 2. The moved transition's 6 and 9 are absent.
    EXPECT_EQ (edges, (std::vector<double> { 4, 8, 0, 2, 10, 12 }));
    editing::MoveOperation wholeSongs (editor, { EditItem::ofSong (editor.songsByLane()[0][0]) }, editor.songsByLane(), 0, clip (0), 4.0);
    // One song of lane 0 moves, which leaves two songs with two edges each, plus 6 and 9 of the
    // transition that now stays: six points.
    EXPECT_EQ (wholeSongs.snapPoints().size(), 6u) << "a song moved whole gives no edges; the transition that stays gives two";

    move.updateTarget (1, 9.5);
    // The two halves of a target are taken separately: the lane goes on to 2 although the position
    // is unusable, and the distance remains 9.5 - 4 = 5.5.
    move.updateTarget (2, std::nan (""));
    EXPECT_EQ (move.beatDelta(), 5.5) << "a position that is not finite keeps the last finite one";
    EXPECT_EQ (move.laneDelta(), 2);
    // Being part of the move goes by the items handed in, so the clip on the nonexistent lane
    // still belongs to it.
    EXPECT_TRUE (move.isPartOfMove (clip (2)));
    EXPECT_FALSE (move.isPartOfMove (clip (3)));
}
