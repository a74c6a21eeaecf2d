/*
 * Checks the commands that remove songs, items and a range of a clip, both by the engine calls
 * they make and by what is selected afterwards. A test scripts a mix into the fake engine, builds
 * the editor on it, clears the log, runs one command and compares the changing calls in order. The
 * fake does not act on a removal or a split by itself; where a command has to see the result of
 * its own change, an action attached to the call switches the answers to the next state. A reset
 * drops such actions along with the log, which is why the state can also be replaced without one.
 */
#include "ui/editing/MixEditorState.h"
#include "ui/editing/RemoveCommands.h"
#include "ui/editing/SongListModel.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace
{
using editing::EditItem;
using uitest::FakeEngine;

using uitest::handleAt;

const auto mix = handleAt<MixHandle> (0x1000);

// Clip i at 0x100 + i with the source song 0x10 + `song`, transition i at 0x200 + i, tempo
// target i at 0x300 + i. Every clip is in the mix unless listed as gone.
struct Placed
{
    std::int64_t lane;
    double start, end;
    // Clips with the same number come from one source song, and on one lane they are grouped as
    // one song of the mix.
    int song = 0;
};
struct FakeMix
{
    std::int64_t lanes = 2;
    std::vector<Placed> clips;
    std::vector<Placed> transitions;
    std::vector<double> targets;
    // Indexes into `clips`, so the remaining clips keep their addresses when one is gone.
    std::set<std::size_t> goneClips = {};
};

// The mix's state without forgetting the log or the actions (for a change inside a call).
void restate (const FakeMix& fakeMix)
{
    auto& fake = FakeEngine::instance();
    fake.setInt ("mix_numLanes", fakeMix.lanes);
    fake.setInt ("mix_defaultTransitionLength", 8);
    // Counts the clips still listed, apart from i: with clip 1 of three gone, 0x102 moves up to
    // index 1 and the count is 2.
    std::int64_t index = 0;
    for (std::size_t i = 0; i < fakeMix.clips.size(); ++i)
    {
        const std::uintptr_t address = 0x100 + i;
        fake.setIntFor ("mixClip_laneIndex", address, fakeMix.clips[i].lane);
        fake.setRecord ("mixClip_rangeOnMixInBeats", ::TimeRange { fakeMix.clips[i].start, fakeMix.clips[i].end }, address);
        SongInfo source {};
        source.song = reinterpret_cast<SongHandle> (std::uintptr_t (0x10 + fakeMix.clips[i].song));
        fake.setRecord ("mixClip_sourceSongInfo", source, address);
        // A different tempo for each clip shows in the expected calls whose tempo was taken: 121
        // can only come from clip 1.
        fake.setRealFor ("beatMap_bpm", address, 120.0 + double (i));
        // A clip that is gone still answers for its lane and range, but is neither listed nor
        // reported as contained.
        if (fakeMix.goneClips.count (i) != 0)
            continue;
        fake.setIntFor ("mix_containsClip", address, 1);
        fake.setPointerFor ("mix_clip", static_cast<std::uint64_t> (index++), reinterpret_cast<void*> (address));
    }
    fake.setInt ("mix_nrOfClips", index);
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
}

void script (const FakeMix& fakeMix)
{
    FakeEngine::instance().reset();
    restate (fakeMix);
}

EditItem clip (std::uintptr_t i) { return EditItem::ofClip (handleAt<MixClipHandle> (0x100 + i)); }

std::vector<std::string> changes()
{
    // Includes the transaction and the notification calls, so the expected lists also fix that the
    // changes happen between them. A call not named here goes unchecked.
    static const std::set<std::string> changing = {
        "mix_beginNewTransaction", "mix_startNotificationIgnoreState", "mix_endNotificationIgnoreState", "mix_removeClip",
        "mix_removeEffectBlock", "mixClip_moveTo", "mixClipTransition_moveRangeOnMix", "mixClipTransition_setLaneIndex",
        "mixTimeline_removeTempoTarget", "mixTimeline_moveTempoTarget", "mixTimeline_addNewTempoTarget", "mix_splitClipRange",
        "mixClip_changePlayStart", "mixClip_changePlayEnd", "mix_sortClips", "mix_removeInterval",
    };
    std::vector<std::string> kept;
    for (const auto& call : FakeEngine::instance().calls())
        if (changing.count (call.substr (0, call.find ('('))) != 0)
            kept.push_back (call);
    return kept;
}

// The name is the text of the step, and it is compared exactly.
const std::string begin (const char* name) { return std::string ("mix_beginNewTransaction(0x1000, ") + name + ")"; }
const std::string start = "mix_startNotificationIgnoreState(0x1000)";
const std::string end = "mix_endNotificationIgnoreState(0x1000)";

class RemoveCommands : public ::testing::Test
{
protected:
    void TearDown() override { FakeEngine::instance().reset(); }
};
} // namespace

TEST_F (RemoveCommands, RemoveSongsPullsTheRestUpToTheJoin)
{
    // Rows: A (lane 0, 0..32, trailing transition 28..32), B (lane 1, 28..64), C (lane 0, 60..96),
    // D (lane 2, 92..120). Tempo targets at 30 (A/B), 62 (B/C), 94 (C/D).
    const FakeMix fakeMix { 3,
                            { { 0, 0, 32, 1 }, { 1, 28, 64, 2 }, { 0, 60, 96, 3 }, { 2, 92, 120, 4 } },
                            { { 0, 28, 32 }, { 1, 28, 32 }, { 0, 60, 64 }, { 1, 60, 64 } },
                            { 30, 62, 94 } };
    struct Case
    {
        const char* name;
        std::vector<std::size_t> rows;
        std::vector<std::string> changes;
    };
    // Without A, B goes from 28 to 0 and the rest follows by 28: C to 32, D to 64, the targets at
    // 62 and 94 to 34 and 66. The leading transition now ends at 4, where B's tempo of 121 is set.
    // Without D, C keeps its place and its tempo of 122 is set at 88, 8 beats before its end at
    // 96. Without B, C goes from 60 to 28 and D follows by 32; the join gets two targets, A's 120
    // at 28 and C's 122 at 32.
    const Case cases[] = {
        { "the first song: the rest starts at 0, a ramp at the end of the leading transition",
          { 0 },
          { begin ("Remove Songs"), start, "mixTimeline_removeTempoTarget(0x1000, 0x300)", "mix_removeEffectBlock(0x1000, 0x200)",
            "mix_removeClip(0x1000, 0x100, 0, 1)",
            // B moves by -28 on its lane; C and D keep theirs (A's lane was not B's).
            "mixTimeline_moveTempoTarget(0x1000, 0x301, 34, 0)", "mixClip_moveTo(0x101, 1, 0, 0)",
            "mixClipTransition_moveRangeOnMix(0x201, 0)", "mixClipTransition_setLaneIndex(0x201, 1)",
            "mixClipTransition_moveRangeOnMix(0x203, 32)", "mixClipTransition_setLaneIndex(0x203, 1)",
            "mixTimeline_moveTempoTarget(0x1000, 0x302, 66, 0)", "mixClip_moveTo(0x102, 0, 32, 0)",
            "mixClipTransition_moveRangeOnMix(0x202, 32)", "mixClipTransition_setLaneIndex(0x202, 0)",
            "mixClip_moveTo(0x103, 2, 64, 0)", "mixTimeline_addNewTempoTarget(0x1000, 4, 121, 1)", end } },
        { "the last song: nothing moves, one step target at the join",
          { 3 },
          { begin ("Remove Songs"), start, "mixTimeline_removeTempoTarget(0x1000, 0x302)", "mix_removeClip(0x1000, 0x103, 0, 1)",
            "mixTimeline_addNewTempoTarget(0x1000, 88, 122, 0)", end } },
        { "between two songs of one lane: lanes 0 and 1 trade, lane 2 stays",
          { 1 },
          { begin ("Remove Songs"), start, "mixTimeline_removeTempoTarget(0x1000, 0x300)", "mixTimeline_removeTempoTarget(0x1000, 0x301)",
            "mix_removeEffectBlock(0x1000, 0x201)", "mix_removeEffectBlock(0x1000, 0x203)", "mix_removeClip(0x1000, 0x101, 0, 1)",
            "mixTimeline_moveTempoTarget(0x1000, 0x302, 62, 0)", "mixClip_moveTo(0x102, 1, 28, 0)",
            "mixClipTransition_moveRangeOnMix(0x202, 28)", "mixClipTransition_setLaneIndex(0x202, 1)", "mixClip_moveTo(0x103, 2, 60, 0)",
            "mixTimeline_addNewTempoTarget(0x1000, 28, 120, 0)", "mixTimeline_addNewTempoTarget(0x1000, 32, 122, 1)", end } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        script (fakeMix);
        editing::MixEditorState editor (mix);
        editing::SongListModel list (mix);
        // The cases speak of rows, so their meaning rests on each of the four clips forming a row
        // of its own.
        ASSERT_EQ (list.rows().size(), 4u);
        for (const auto row : c.rows)
            list.extendRowSelection (row);
        FakeEngine::instance().reset();
        // The list and the editor were built on the same mix, so their rows and handles still fit
        // the answers restored here.
        script (fakeMix);
        editing::removeSongs (editor, list);
        EXPECT_EQ (changes(), c.changes);
        // The removed rows no longer exist, so a selection left behind would point at other songs
        // or past the end.
        EXPECT_TRUE (list.selectedRows().empty());
    }
}

TEST_F (RemoveCommands, RemoveItemsRemovesEachObjectOnce)
{
    // Song S: clips 0 and 1 with transition 0; clip 2 alone; a tempo target.
    const FakeMix fakeMix { 2, { { 0, 0, 8, 1 }, { 0, 8, 16, 1 }, { 1, 4, 12, 2 } }, { { 0, 6, 10 } }, { 20 } };
    struct Case
    {
        const char* name;
        std::vector<EditItem> selection; // built below for songs
        // A song item is taken from an editor's own grouping, which does not exist yet while this
        // table is built; the flag asks for it to be added later.
        bool withSong;
        std::vector<std::string> changes;
    };
    const auto target = EditItem::ofTempoTarget (handleAt<TempoTargetHandle> (0x300));
    // The step is called "Remove clip" for a single clip and "Remove items" for a mixture. In the
    // second case clip 1 is selected twice over, by itself and through its song, and must be
    // removed once, since its handle is no longer valid after that. In the third the transition is
    // selected last but removed first.
    const Case cases[] = {
        { "one clip: Remove clip", { clip (2) }, false, { begin ("Remove clip"), start, "mix_removeClip(0x1000, 0x102, 0, 1)", end } },
        { "a song and its own clip: the clip goes once",
          { clip (1) },
          true,
          { begin ("Remove items"), start, "mix_removeEffectBlock(0x1000, 0x200)", "mix_removeClip(0x1000, 0x100, 0, 1)",
            "mix_removeClip(0x1000, 0x101, 0, 1)", end } },
        { "kinds in selection order, transitions first",
          { clip (2), target, EditItem::ofClipTransition (handleAt<MixClipTransitionHandle> (0x200)) },
          false,
          { begin ("Remove items"), start, "mix_removeEffectBlock(0x1000, 0x200)", "mix_removeClip(0x1000, 0x102, 0, 1)",
            "mixTimeline_removeTempoTarget(0x1000, 0x300)", end } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        script (fakeMix);
        editing::MixEditorState editor (mix);
        auto selection = c.selection;
        // Put in front, so the song is met before the clip that it also contains.
        if (c.withSong)
            selection.insert (selection.begin(), EditItem::ofSong (editor.songsByLane()[0][0]));
        // Must come before the reset below, so that whatever the selection asks of the engine
        // stays out of the compared log.
        editor.setSelection (selection);
        FakeEngine::instance().reset();
        script (fakeMix);
        editing::removeItems (editor);
        EXPECT_EQ (changes(), c.changes);
    }
}

TEST_F (RemoveCommands, RemovingOneClipOfASongSelectsWhatRemainsAndPrunes)
{
    // Not constant, because the action below changes it while the command is running.
    FakeMix fakeMix { 1, { { 0, 0, 8, 1 }, { 0, 8, 16, 1 }, { 0, 16, 24, 1 } }, {}, {} };
    script (fakeMix);
    editing::MixEditorState editor (mix);
    editor.setSelection ({ clip (1) });
    int notices = 0;
    auto listening = editor.selectionChanged.listen ([&] { ++notices; });

    // The engine removes clip 1 when asked.
    FakeEngine::instance().onCall ("mix_removeClip", [&] {
        fakeMix.goneClips = { 1 };
        script (fakeMix);
    });
    editing::removeItems (editor);
    ASSERT_EQ (editor.selection().size(), 1u) << "the removed clip is pruned, the song of the rest selected";
    EXPECT_EQ (editor.selection().front().kind(), EditItem::Kind::song);
    // Clips 0 and 2 still count as one song although the removal leaves a gap from 8 to 16 between
    // them.
    EXPECT_EQ (editor.selection().front().song().clips.size(), 2u);
    // The primary item was the removed clip, so it has to pass to something that is still
    // selected.
    EXPECT_EQ (editor.primaryItem(), editor.selection().front());
    EXPECT_EQ (notices, 2) << "the song added, then the clip pruned";
}

TEST_F (RemoveCommands, AnItemRemovedBeforeTheCommandIsPrunedWithoutAnEngineCall)
{
    FakeMix fakeMix { 1, { { 0, 0, 8, 1 }, { 0, 8, 16, 2 } }, {}, {} };
    script (fakeMix);
    editing::MixEditorState editor (mix);
    editor.setSelection ({ clip (0), clip (1) });
    fakeMix.goneClips = { 0 }; // undone behind the editor's back
    // The editor is not told of the change, so its selection still holds the handle of a clip that
    // is gone.
    script (fakeMix);
    int notices = 0;
    auto listening = editor.selectionChanged.listen ([&] { ++notices; });
    // Returns whether anything was dropped, which also decides whether listeners are notified.
    EXPECT_TRUE (editor.pruneSelection());
    EXPECT_EQ (editor.selection(), (std::vector<EditItem> { clip (1) }));
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_removeClip"), 0);
    EXPECT_FALSE (editor.pruneSelection()) << "nothing more to prune";
    EXPECT_EQ (notices, 1) << "told only when something went";
}

TEST_F (RemoveCommands, RemoveClipRangeCutsTheClampedPiece)
{
    // Clip 0 (lane 0, 0..32, song 1), its tail clip 1 (32..48, song 1), clip 2 on lane 1
    // (40..56). Splitting clip 0 at 8 leaves it 0..8 and makes the piece, clip 3 (8..32).
    const FakeMix before { 2, { { 0, 0, 32, 1 }, { 0, 32, 48, 1 }, { 1, 40, 56, 2 }, { 0, 8, 32, 1 } }, {}, {}, { 3 } };
    FakeMix split = before;
    // The state right after the split: clip 0 is cut back to 0..8 and the piece 8..32 is listed
    // beside it.
    split.clips[0].end = 8;
    split.goneClips = {};
    FakeMix removed = split;
    removed.goneClips = { 3 };

    struct Case
    {
        const char* name;
        double from, to;
        bool closeGap;
        std::vector<std::string> changes;
    };
    // In the first case the range 8..40 is cut to 8..32, and the tail moves by those 24 beats from
    // 32 to 8, while clip 2 on the other lane stays at 40. In the second, 32 to 8 is read as 8 to
    // 32, and closing the gap also takes clip 2 from 40 to 16. In the third, lane 0 ends at 48, so
    // nothing lies under 60 and not even an empty transaction is opened.
    const Case cases[] = {
        { "a range past the clip's end is cut at the end; without closing, only the tail moves",
          8, 40, false,
          { begin ("Remove clip range"), start, "mix_splitClipRange(0x1000, 0x100, 8, 32)", "mix_removeClip(0x1000, 0x103, 0, 1)",
            "mixClip_moveTo(0x101, 0, 8, 0)", end } },
        { "a reversed range is ordered; closing the gap moves everything downstream in the same step",
          32, 8, true,
          { begin ("Remove clip range"), start, "mix_splitClipRange(0x1000, 0x100, 8, 32)", "mix_removeClip(0x1000, 0x103, 0, 1)",
            "mixClip_moveTo(0x102, 1, 16, 0)", "mixClip_moveTo(0x101, 0, 8, 0)", "mix_sortClips(0x1000)", end } },
        { "no clip under the start: no step", 60, 64, false, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        script (before);
        editing::MixEditorState editor (mix);
        editor.setRangeSelection (editing::RangeSelection { 0, { c.from, c.to }, true });
        script (before);
        auto& fake = FakeEngine::instance();
        // The split answers with the handle of the new piece, and that is the clip the command
        // goes on to remove.
        fake.setPointerFor ("mix_splitClipRange", 0x100, reinterpret_cast<void*> (std::uintptr_t { 0x103 }));
        // Uses restate and not script, since a reset in the middle of the command would lose the
        // calls logged so far and the action for the removal that follows.
        fake.onCall ("mix_splitClipRange", [&] { restate (split); });
        fake.onCall ("mix_removeClip", [&] { restate (removed); });
        editing::removeClipRange (editor, c.closeGap);
        EXPECT_EQ (changes(), c.changes);
    }

    // A zero-length range removes the selected items instead.
    script (before);
    editing::MixEditorState editor (mix);
    editor.setSelection ({ clip (2) });
    // Start and end are both 10, so there is no piece to cut; the name of the step shows which of
    // the two commands ran.
    editor.setRangeSelection (0, 10);
    editing::removeClipRange (editor, true);
    EXPECT_EQ (FakeEngine::instance().lastTextArgument ("mix_beginNewTransaction"), "Remove clip");

    // One that held an automation ends with nothing selected, though the removal's pruning has
    // dropped the automation (the fake keeps clip 2 in the mix).
    script (before);
    editing::MixEditorState withAutomation (mix);
    withAutomation.setSelection ({ clip (2), EditItem::ofAutomation (handleAt<EffectParameterAutomationHandle> (0x400)) });
    withAutomation.setRangeSelection (0, 10);
    editing::removeClipRange (withAutomation, true);
    EXPECT_EQ (FakeEngine::instance().lastTextArgument ("mix_beginNewTransaction"), "Removed automation ");
    // Clip 2 is still in the mix and would survive pruning, so an empty selection means that the
    // command itself cleared it.
    EXPECT_TRUE (withAutomation.selection().empty());
}
