/*
 * Runs the editing commands for splitting, looping, deactivating, stem copying, transition
 * lengths, grid alignment and clearing the selection on mixes held by the real engine. A test
 * builds a four-lane mix, cues clips at known beats, wraps the mix in a MixEditorState, sets a
 * selection or a range on it and then calls the command. Results are read back from the engine as
 * clip ranges in beats, as the name of the last undo step, or as the whole state tree compared
 * with a copy taken before the command. The editor state is both input and output, since split and
 * loop also leave their new piece selected.
 */
#include "tests/real/EngineFixture.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/bridge/OwnedEngineHandle.h"
#include "ui/editing/LaneCommands.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SplitLoopCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
using bridge::TimeRange;
using editing::EditItem;

// Places a library song, given by its index, on a lane; the fourth argument is a length, not an
// end, so 4.0, 4.0 covers beats 4 to 8. The null check does not stop the test, so a failed cue
// still hands its null handle to the caller.
bridge::Handle<MixClipHandle> cue (bridge::Handle<MixHandle> mix, int song, double start, double length, std::int64_t lane)
{
    const auto clip = MIXWELL_ENGINE (mix_cueSong) (mix, MIXWELL_ENGINE (musicLibrary_songInfo) (song), TimeSpan { start, length }, lane);
    EXPECT_FALSE (clip.isNull());
    return clip;
}

// The ranges of the clips on a lane, by start.
std::vector<std::pair<double, double>> laneRanges (bridge::Handle<MixHandle> mix, std::int64_t lane)
{
    std::vector<std::pair<double, double>> ranges;
    for (const auto clip : bridge::clipsOf (mix))
        if (bridge::laneIndexOf (clip) == lane)
            ranges.emplace_back (bridge::rangeOnMixInBeats (clip).start, bridge::rangeOnMixInBeats (clip).end);
    // Sorting makes the expected lists independent of the order in which the engine returns its
    // clips.
    std::sort (ranges.begin(), ranges.end());
    return ranges;
}

// Expects exactly one selected item, a clip, which must also be the primary item. The size is
// tested a second time because EXPECT_EQ carries on after a failure and front() on an empty
// selection would be undefined; in that case the result is the pair 0, 0.
std::pair<double, double> selectedClipRange (const editing::MixEditorState& editor)
{
    EXPECT_EQ (editor.selection().size(), 1u);
    if (editor.selection().size() != 1 || editor.selection().front().kind() != EditItem::Kind::clip)
        return {};
    EXPECT_EQ (editor.primaryItem(), editor.selection().front());
    const auto range = bridge::rangeOnMixInBeats (editor.selection().front().clip());
    return { range.start, range.end };
}

using Ranges = std::vector<std::pair<double, double>>;

// The clip lies at beats 4 to 8. A cursor at 6 leaves 4–6 and 6–8 with the left piece selected,
// while a range of 5 to 7 leaves three pieces with the middle one selected. A cut that would fall
// on the clip's own edge makes no piece and no undo step, yet the clip still becomes the
// selection.
TEST (SplitCommand, CutsAtTheCursorOrAroundTheRangeAndSelectsThePiece)
{
    struct Case
    {
        const char* label;
        TimeRange selection;
        const char* step; // empty: no step is recorded
        Ranges lane0;
        std::pair<double, double> selected;
    };
    // The leftward drag passes 7 before 5 and must give the same result as 5 to 7, so the command
    // has to accept a range whose start is greater than its end.
    const Case cases[] = {
        { "cursor on the clip's start", { 4.0, 4.0 }, "", { { 4.0, 8.0 } }, { 4.0, 8.0 } },
        { "cursor inside", { 6.0, 6.0 }, "Split clip", { { 4.0, 6.0 }, { 6.0, 8.0 } }, { 4.0, 6.0 } },
        { "range inside", { 5.0, 7.0 }, "Split clip range", { { 4.0, 5.0 }, { 5.0, 7.0 }, { 7.0, 8.0 } }, { 5.0, 7.0 } },
        { "range dragged leftwards", { 7.0, 5.0 }, "Split clip range", { { 4.0, 5.0 }, { 5.0, 7.0 }, { 7.0, 8.0 } }, { 5.0, 7.0 } },
        { "range over the whole clip", { 4.0, 8.0 }, "", { { 4.0, 8.0 } }, { 4.0, 8.0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // A new mix for each case keeps the pieces of one split out of the next case's lane.
        const auto mix = realtests::newFourLaneMix (c.label);
        ASSERT_FALSE (mix.isNull());
        cue (mix, 0, 4.0, 4.0, 0);
        // Read after the cue, so that a case without a step compares against whatever name the
        // setup left behind.
        const auto before = realtests::lastUndoName (mix);
        editing::MixEditorState editor (mix);
        editor.setRangeSelection ({ 0, c.selection, true });

        editing::splitClip (editor);

        EXPECT_EQ (laneRanges (mix, 0), c.lane0);
        EXPECT_EQ (selectedClipRange (editor), c.selected);
        EXPECT_EQ (realtests::lastUndoName (mix), *c.step ? std::string (c.step) : before);
    }
}

TEST (SplitCommand, WithoutAClipUnderTheSelectionChangesNothing)
{
    const auto mix = realtests::newFourLaneMix ("Split nothing");
    ASSERT_FALSE (mix.isNull());
    cue (mix, 0, 4.0, 4.0, 0);
    // The tree stands for the whole mix, so comparing it at the end catches a change made by any
    // of the calls in between.
    const auto tree = realtests::stateTreeOf (mix);
    editing::MixEditorState editor (mix);
    const auto kept = EditItem::ofClip (bridge::clipOf (mix, 0));
    editor.setSelection ({ kept });

    // The cursor at the clip's end; a range on a lane without clips (the loop takes the clip
    // under a range, never the selected one).
    editor.setRangeSelection (0, 8.0);
    editing::splitClip (editor);
    editor.setRangeSelection ({ 1, { 5.0, 6.0 }, true });
    editing::splitClip (editor);
    editing::loopClip (editor, false);
    EXPECT_EQ (editor.selection(), std::vector<EditItem> { kept });

    // Without a range the loop needs exactly one selected item, a clip.
    editor.setRangeSelection (0, 5.0);
    // The cursor at beat 5 is inside the clip but has no length, so it does not count as a range.
    // The null transition is there only to make the selection two items long.
    editor.setSelection ({ kept, EditItem::ofClipTransition (bridge::Handle<MixClipTransitionHandle> {}) });
    editing::loopClip (editor, true);
    editor.clearSelection();
    editing::loopClip (editor, true);

    EXPECT_EQ (realtests::stateTreeOf (mix), tree);
}

// Lane 0: two clips of song 0 (one song), then a clip of song 1 a little later.
struct LoopMix
{
    bridge::Handle<MixHandle> mix;
    bridge::Handle<MixClipHandle> first;
};
// Lane 0 holds clips at 0–4, 4–8 and 10–14. The gap of two beats before song 1 decides the loop
// results: pushing by four beats runs into the last clip, pushing by one does not. If the mix
// cannot be made both handles come back null, which callers catch by asserting on the mix.
LoopMix loopMix (const char* name)
{
    const auto mix = realtests::newFourLaneMix (name);
    if (mix.isNull())
        return {};
    const auto first = cue (mix, 0, 0.0, 4.0, 0);
    cue (mix, 0, 4.0, 4.0, 0);
    cue (mix, 1, 10.0, 4.0, 0);
    return { mix, first };
}

// With no range the whole clip of four beats is copied. The second clip moves from 4–8 to 8–12 and
// covers the first two beats of song 1's clip, which keeps only 12–14.
TEST (LoopCommand, PlacesTheCopyBehindTheSourcePushesItsSongAndTrimsAnother)
{
    const auto [mix, first] = loopMix ("Loop clip");
    ASSERT_FALSE (mix.isNull());
    const auto tree = realtests::stateTreeOf (mix);
    editing::MixEditorState editor (mix);
    editor.setSelection ({ EditItem::ofClip (first) });

    editing::loopClip (editor, false);

    EXPECT_EQ (realtests::lastUndoName (mix), "Loop clip");
    // The copy at 4–8, the song's next clip pushed to 8–12, song 1's clip trimmed where that lands.
    EXPECT_EQ (laneRanges (mix, 0), (Ranges { { 0.0, 4.0 }, { 4.0, 8.0 }, { 8.0, 12.0 }, { 12.0, 14.0 } }));
    EXPECT_EQ (selectedClipRange (editor), (std::pair { 4.0, 8.0 }));
    EXPECT_NE (editor.selection().front().clip(), first);
    EXPECT_TRUE (MIXWELL_ENGINE (mix_containsClip) (mix, editor.selection().front().clip()));

    // A single undo has to take back the copy, the push and the trim together.
    editing::undo (mix);
    EXPECT_EQ (realtests::stateTreeOf (mix), tree);
}

// The range of 1 to 2 splits the source at beat 2 into 0–2 and 2–4. The copy is one beat long, so
// the remainder moves to 3–5 and the next clip from 4–8 to 5–9, still short of beat 10.
TEST (LoopCommand, WithARangeCopiesOnlyTheRangeAndCutsTheSourceAtItsEnd)
{
    const auto [mix, first] = loopMix ("Loop range");
    ASSERT_FALSE (mix.isNull());
    editing::MixEditorState editor (mix);
    editor.setRangeSelection ({ 0, { 1.0, 2.0 }, true });

    editing::loopClip (editor, false);

    // Source cut at 2, the one-beat copy at 2–3, the rest of the song one beat later; song 1's
    // clip lies beyond where anything lands.
    EXPECT_EQ (laneRanges (mix, 0), (Ranges { { 0.0, 2.0 }, { 2.0, 3.0 }, { 3.0, 5.0 }, { 5.0, 9.0 }, { 10.0, 14.0 } }));
    EXPECT_EQ (selectedClipRange (editor), (std::pair { 2.0, 3.0 }));
}

// With the flag set, song 1's clip is moved by the copy's four beats instead of trimmed, from
// 10–14 to 14–18. Other lanes follow as well: the clip on lane 1 goes from 6–10 to 10–14.
TEST (LoopCommand, MovingDownstreamPushesEverythingAfterTheSource)
{
    const auto [mix, first] = loopMix ("Loop downstream");
    ASSERT_FALSE (mix.isNull());
    cue (mix, 2, 6.0, 4.0, 1);
    editing::MixEditorState editor (mix);
    editor.setSelection ({ EditItem::ofClip (first) });

    editing::loopClip (editor, true);

    EXPECT_EQ (realtests::lastUndoName (mix), "Loop clip");
    EXPECT_EQ (laneRanges (mix, 0), (Ranges { { 0.0, 4.0 }, { 4.0, 8.0 }, { 8.0, 12.0 }, { 14.0, 18.0 } }));
    EXPECT_EQ (laneRanges (mix, 1), (Ranges { { 10.0, 14.0 } }));
}

// The first clip is selected through its song and directly, so two toggles leave it active. The
// second is reached only through the song and is switched off, and the third starts inactive and
// is switched on.
TEST (DeactivateCommand, TogglesEachClipOnceForEachTimeItIsSelected)
{
    const auto [mix, first] = loopMix ("Deactivate");
    ASSERT_FALSE (mix.isNull());
    editing::MixEditorState editor (mix);
    const auto* song = editing::songOfClip (editor.songsByLane(), first);
    ASSERT_NE (song, nullptr);
    // The expected toggles rely on the two adjoining clips of song 0 being grouped as one song.
    ASSERT_EQ (song->clips.size(), 2u);
    const auto second = song->clips[1];
    const auto other = bridge::clipAt ({ mix, 0, { 10.0, 10.0 } }, true).value();
    MIXWELL_ENGINE (mixClip_changeDeactivated) (other, true);
    editor.setSelection ({ EditItem::ofSong (*song), EditItem::ofClip (first), EditItem::ofClip (other) });

    editing::deactivateClips (editor);

    EXPECT_EQ (realtests::lastUndoName (mix), "Deactivate mix clips");
    EXPECT_FALSE (MIXWELL_ENGINE (mixClip_deactivated) (first)) << "toggled with its song and by itself";
    EXPECT_TRUE (MIXWELL_ENGINE (mixClip_deactivated) (second));
    EXPECT_FALSE (MIXWELL_ENGINE (mixClip_deactivated) (other)) << "an inactive clip is switched on";
}

TEST (CopyStemCommand, ASongWithoutTheStemLeavesTheClipboardAndTheMix)
{
    const auto [mix, first] = loopMix ("Copy stem");
    ASSERT_FALSE (mix.isNull());
    editing::MixClipboard clipboard;
    // Filling the clipboard first lets the test tell an untouched clipboard from one that was
    // emptied.
    clipboard.copyClip (bridge::clipAt ({ mix, 0, { 10.0, 10.0 } }, true).value());
    const auto entries = clipboard.entries();
    const auto tree = realtests::stateTreeOf (mix);
    editing::MixEditorState editor (mix);

    editor.setSelection ({ EditItem::ofClip (first) });
    for (int stem = 0; stem < 4; ++stem)
        editing::copyStem (editor, clipboard, stem);
    // The same refusal must hold when a range, not the selected clip, names what to copy.
    editor.setRangeSelection ({ 0, { 1.0, 2.0 }, true });
    editing::copyStem (editor, clipboard, 1);

    EXPECT_EQ (clipboard.entries(), entries);
    EXPECT_EQ (realtests::stateTreeOf (mix), tree);
}

TEST (SetTransitionLengthCommand, KeepsEachStartAndSetsTheLength)
{
    const auto [mix, first] = loopMix ("Transition length");
    ASSERT_FALSE (mix.isNull());
    auto made = bridge::constructClipTransition (mix);
    ASSERT_TRUE (made);
    MIXWELL_ENGINE (mixClipTransition_setRangeOnMix) (made.handle(), ::TimeRange { 2.0, 10.0 });
    MIXWELL_ENGINE (mixClipTransition_setLaneIndex) (made.handle(), 0);
    // Ownership of the new transition moves into the mix here, so later calls use the returned
    // handle and not the moved-from one.
    const auto transition = bridge::addEffectBlockToMix (mix, std::move (made));
    ASSERT_FALSE (transition.isNull());
    editing::MixEditorState editor (mix);
    int notices = 0;
    const auto listening = editor.selectionChanged.listen ([&] { ++notices; });
    editor.setSelection ({ EditItem::ofClipTransition (transition), EditItem::ofClip (first) });
    // Setting the selection may itself notify, so the count restarts just before the command and
    // the final 1 belongs to the command alone.
    notices = 0;

    editing::setTransitionLength (editor, 4.0);

    EXPECT_EQ (realtests::lastUndoName (mix), "Set transition length");
    const auto range = MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition);
    EXPECT_DOUBLE_EQ (range.start, 2.0);
    EXPECT_DOUBLE_EQ (range.end, 6.0);
    EXPECT_EQ (laneRanges (mix, 0).front(), (std::pair { 0.0, 4.0 })) << "clips are not transitions";
    EXPECT_EQ (notices, 1);
}

// A transition made longer runs over the next one of its lane: that one is cut back to where the
// longer one ends, and one undo brings both back.
TEST (SetTransitionLengthCommand, CutsBackTheNextTransitionItNowRunsOver)
{
    const auto [mix, first] = loopMix ("Transition overlap");
    ASSERT_FALSE (mix.isNull());
    const auto place = [mix] (double start, double end) {
        auto made = bridge::constructClipTransition (mix);
        MIXWELL_ENGINE (mixClipTransition_setRangeOnMix) (made.handle(), ::TimeRange { start, end });
        MIXWELL_ENGINE (mixClipTransition_setLaneIndex) (made.handle(), 0);
        return bridge::addEffectBlockToMix (mix, std::move (made));
    };
    const auto lengthened = place (100.0, 116.0);
    const auto next = place (120.0, 140.0);
    const auto elsewhere = place (110.0, 130.0);
    // This transition is created on lane 0 like the others and moved afterwards. Its 110–130
    // overlaps both of them in time, so only the lane can spare it.
    MIXWELL_ENGINE (mixClipTransition_setLaneIndex) (elsewhere, 1);
    ASSERT_FALSE (lengthened.isNull() || next.isNull() || elsewhere.isNull());
    const auto tree = realtests::stateTreeOf (mix);
    editing::MixEditorState editor (mix);

    // This overload takes the transition directly and needs no selection. The new end is 100 + 32
    // = 132, so the next one loses its first 12 beats and keeps its end at 140.
    editing::setTransitionLength (editor, lengthened, 32.0);

    EXPECT_EQ (realtests::lastUndoName (mix), "Set transition length");
    const auto rangeOf = [] (bridge::Handle<MixClipTransitionHandle> transition) {
        const auto range = MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition);
        return std::pair { range.start, range.end };
    };
    EXPECT_EQ (rangeOf (lengthened), (std::pair { 100.0, 132.0 }));
    EXPECT_EQ (rangeOf (next), (std::pair { 132.0, 140.0 }));
    EXPECT_EQ (rangeOf (elsewhere), (std::pair { 110.0, 130.0 })) << "another lane's transition stays";
    // The overlapped transition is shortened, neither removed nor split, so the count stays at
    // three.
    EXPECT_EQ (MIXWELL_ENGINE (mix_nrOfEffectBlocks) (mix), 3);

    editing::undo (mix);
    EXPECT_EQ (realtests::stateTreeOf (mix), tree);
}

TEST (AlignGridCommand, PutsTheGridOriginAtTheSelectionStart)
{
    const auto [mix, first] = loopMix ("Align grid");
    ASSERT_FALSE (mix.isNull());
    cue (mix, 2, 20.0, 4.0, 1);
    const auto later = bridge::clipAt ({ mix, 1, { 20.0, 20.0 } }, true).value();
    editing::MixEditorState editor (mix);

    // One beat into the first clip (0.5 s at 120 BPM), and 1.5 beats into the later one.
    editor.setRangeSelection (0, 1.0);
    editing::alignGridToSelection (editor);
    editor.setRangeSelection ({ 1, { 21.5, 23.0 }, true });
    editing::alignGridToSelection (editor);

    EXPECT_NEAR (MIXWELL_ENGINE (beatMap_gridOriginSecs) (MIXWELL_ENGINE (mixClip_localBeatMap) (first)), 0.5, 1e-6);
    // The offset in beats becomes seconds at the song's own tempo, here 122 BPM: 1.5 × 60 / 122 is
    // about 0.738 s. Only the start of the range counts; its end at 23 plays no part.
    EXPECT_NEAR (MIXWELL_ENGINE (beatMap_gridOriginSecs) (MIXWELL_ENGINE (mixClip_localBeatMap) (later)), 1.5 * 60.0 / 122.0, 1e-5);
    EXPECT_NE (realtests::stateTreeOf (mix).find ("originSecs=\"0.5\""), std::string::npos) << "saved to the clip's state";
}

// The range is not dropped: 3–7 on lane 2 shrinks to a cursor at its start, beat 3, on the same
// lane.
TEST (ClearSelectionCommand, EmptiesTheItemsAndCollapsesTheRange)
{
    const auto [mix, first] = loopMix ("Clear selection");
    ASSERT_FALSE (mix.isNull());
    editing::MixEditorState editor (mix);
    editor.setSelection ({ EditItem::ofClip (first) });
    editor.setRangeSelection ({ 2, { 3.0, 7.0 }, true });

    editing::clearEditorSelection (editor);

    EXPECT_TRUE (editor.selection().empty());
    EXPECT_FALSE (editor.primaryItem().has_value());
    ASSERT_TRUE (editor.rangeSelection().has_value());
    EXPECT_EQ (editor.rangeSelection()->lane, 2);
    EXPECT_EQ (editor.rangeSelection()->range, (TimeRange { 3.0, 3.0 }));
}
} // namespace
