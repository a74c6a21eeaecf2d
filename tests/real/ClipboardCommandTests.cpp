/*
 * Checks copy, cut and paste on mixes of the real engine. Each test cues clips at known beats,
 * sets an item or range selection on a MixEditorState, runs a command with a MixClipboard and
 * compares lane ranges, clipboard entries, undo names or the state tree with what is expected. The
 * range selection doubles as the paste position: its lane and start say where the entries land.
 * Clips that touch on one lane and come from one song count as one song, which decides what a copy
 * collects and what a cut or an insert moves.
 */
#include "tests/real/EngineFixture.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/bridge/OwnedEngineHandle.h"
#include "ui/editing/ClipboardCommands.h"
#include "ui/editing/LaneCommands.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
using editing::EditItem;
using Ranges = std::vector<std::pair<double, double>>;

// Takes a length, not an end: start 8 and length 4 fill beats 8 to 12. The check for null does not
// stop the test, because a function that returns a value cannot use ASSERT, so a failed cue still
// hands its null handle to the caller.
bridge::Handle<MixClipHandle> cue (bridge::Handle<MixHandle> mix, int song, double start, double length, std::int64_t lane)
{
    const auto clip = MIXWELL_ENGINE (mix_cueSong) (mix, MIXWELL_ENGINE (musicLibrary_songInfo) (song), TimeSpan { start, length }, lane);
    EXPECT_FALSE (clip.isNull());
    return clip;
}

// Sorts by start, so the comparison does not depend on the order in which the mix holds its clips.
// Ranges are compared exactly, which works because the tests use whole beats.
Ranges laneRanges (bridge::Handle<MixHandle> mix, std::int64_t lane)
{
    Ranges ranges;
    for (const auto clip : bridge::clipsOf (mix))
        if (bridge::laneIndexOf (clip) == lane)
            ranges.emplace_back (bridge::rangeOnMixInBeats (clip).start, bridge::rangeOnMixInBeats (clip).end);
    std::sort (ranges.begin(), ranges.end());
    return ranges;
}

// Keeps the clipboard's own order, since that order is part of what the copy test checks.
std::vector<EditItem::Kind> kindsOf (const editing::MixClipboard& clipboard)
{
    std::vector<EditItem::Kind> kinds;
    for (const auto& entry : clipboard.entries())
        kinds.push_back (entry.kind);
    return kinds;
}

// Range and lane are set while the transition is still owned here. The move then hands it over to
// the mix, so callers must go on with the returned handle and not with the one that was
// constructed.
bridge::Handle<MixClipTransitionHandle> addTransition (bridge::Handle<MixHandle> mix, double start, double end, std::int64_t lane)
{
    auto made = bridge::constructClipTransition (mix);
    EXPECT_TRUE (made);
    MIXWELL_ENGINE (mixClipTransition_setRangeOnMix) (made.handle(), ::TimeRange { start, end });
    MIXWELL_ENGINE (mixClipTransition_setLaneIndex) (made.handle(), lane);
    return bridge::addEffectBlockToMix (mix, std::move (made));
}

// Lane 0: two clips of song 0 (one song), then a clip of song 1.
bridge::Handle<MixHandle> twoSongMix (const char* name)
{
    const auto mix = realtests::newFourLaneMix (name);
    if (! mix.isNull())
    {
        cue (mix, 0, 0.0, 4.0, 0);
        cue (mix, 0, 4.0, 4.0, 0);
        cue (mix, 1, 8.0, 4.0, 0);
    }
    return mix;
}

// The transition from 2 to 6 spans the joint of song 0's two clips at beat 4 and so belongs to
// that song; the one on lane 1 lies under no clip. Selecting the song and its transition together
// names that transition twice, yet the copy must hold four entries and not five.
TEST (ClipboardCopy, ASongAndItsOwnTransitionCopyTheTransitionOnce)
{
    const auto mix = twoSongMix ("Copy song");
    ASSERT_FALSE (mix.isNull());
    const auto own = addTransition (mix, 2.0, 6.0, 0);
    const auto apart = addTransition (mix, 20.0, 24.0, 1);
    ASSERT_FALSE (own.isNull());
    ASSERT_FALSE (apart.isNull());
    editing::MixEditorState editor (mix);
    const auto& lane0 = editor.songsByLane().at (0);
    ASSERT_EQ (lane0.size(), 2u);
    ASSERT_EQ (lane0.front().transitions.size(), 1u);
    const auto tree = realtests::stateTreeOf (mix);

    editing::MixClipboard clipboard;
    // Fills the clipboard with song 1's clip first, so that a copy which added to the old entries
    // instead of replacing them would show up as an extra clip.
    clipboard.copySelection ({ EditItem::ofClip (lane0.back().clips.front()) });
    // The selection lists the transitions before the song on purpose: the expected clipboard order
    // is clips first, whatever order the items were selected in.
    editor.setSelection ({ EditItem::ofClipTransition (apart), EditItem::ofClipTransition (own), EditItem::ofSong (lane0.front()) });
    editing::copyItems (editor, clipboard);

    using Kind = EditItem::Kind;
    EXPECT_EQ (kindsOf (clipboard), (std::vector { Kind::clip, Kind::clip, Kind::clipTransition, Kind::clipTransition }))
        << "the song's clips, its transition, then the transition apart; the earlier copy is gone";
    EXPECT_FALSE (clipboard.holdsSingleClip());
    EXPECT_EQ (realtests::stateTreeOf (mix), tree);
}

// Cutting beats 1 to 2 out of the clip at 0 to 4 leaves 0 to 1 and 2 to 4. The second piece moves
// to 1 to 3, and the song's next clip from 4 to 8 moves to 3 to 7.
TEST (ClipboardCut, ARangeInsideAClipGoesToTheClipboardAndItsSongClosesUp)
{
    const auto mix = twoSongMix ("Cut range");
    ASSERT_FALSE (mix.isNull());
    const auto tree = realtests::stateTreeOf (mix);
    editing::MixEditorState editor (mix);
    editing::MixClipboard clipboard;
    editor.setRangeSelection ({ 0, { 1.0, 2.0 }, true });

    editing::cutItems (editor, clipboard);

    EXPECT_EQ (realtests::lastUndoName (mix), "Cut clip range");
    // The pieces before and after the range stay, song 0's later pieces move back by one beat;
    // song 1's clip keeps its place.
    EXPECT_EQ (laneRanges (mix, 0), (Ranges { { 0.0, 1.0 }, { 1.0, 3.0 }, { 3.0, 7.0 }, { 8.0, 12.0 } }));
    ASSERT_TRUE (clipboard.holdsSingleClip());

    // The cut piece pastes back as a one-beat clip of song 0.
    editor.setRangeSelection (3, 30.0);
    editing::pasteItems (editor, clipboard);
    EXPECT_EQ (laneRanges (mix, 3), (Ranges { { 30.0, 31.0 } }));

    // The first undo takes back the paste, the second the cut; together they must give the tree
    // read before either.
    editing::undo (mix);
    editing::undo (mix);
    EXPECT_EQ (realtests::stateTreeOf (mix), tree);
}

TEST (ClipboardCut, WithoutARangeCopiesThenRemovesTheSelection)
{
    const auto mix = twoSongMix ("Cut items");
    ASSERT_FALSE (mix.isNull());
    editing::MixEditorState editor (mix);
    editing::MixClipboard clipboard;
    // Beat 8 is both the end of song 0's last clip and the start of song 1's. The empty range
    // finds the one that starts there, as the two ranges left after the cut show.
    const auto other = bridge::clipAt ({ mix, 0, { 8.0, 8.0 } }, true).value();
    editor.setSelection ({ EditItem::ofClip (other) });

    editing::cutItems (editor, clipboard);

    EXPECT_EQ (realtests::lastUndoName (mix), "Remove clip");
    EXPECT_EQ (laneRanges (mix, 0), (Ranges { { 0.0, 4.0 }, { 4.0, 8.0 } }));
    EXPECT_TRUE (clipboard.holdsSingleClip());
}

// Clips copied from lanes 1 and 2 land with their highest lane on the selected lane; what would
// land off the mix's lanes is left out, and only what the mix took is selected.
TEST (ClipboardPaste, TheHighestLaneLandsOnTheSelectedLane)
{
    struct Case
    {
        const char* label;
        std::optional<editing::RangeSelection> selection;
        Ranges lanes[4];
        std::size_t selected;
    };
    // The copied clips sit on lane 1 from beat 0 and lane 2 from beat 4. Onto lane 3 at beat 20
    // they shift by one lane and 20 beats. Onto lane 0 the shift is minus two lanes, so the clip
    // of lane 1 would land on lane -1 and is dropped. Without a range selection the paste behaves
    // as if lane 0 and beat 0 were selected.
    const Case cases[] = {
        { "onto lane 3", editing::RangeSelection { 3, { 20.0, 20.0 }, true }, { {}, { { 0.0, 4.0 } }, { { 4.0, 8.0 }, { 20.0, 24.0 } }, { { 24.0, 28.0 } } }, 2 },
        { "onto lane 0", editing::RangeSelection { 0, { 40.0, 40.0 }, true }, { { { 44.0, 48.0 } }, { { 0.0, 4.0 } }, { { 4.0, 8.0 } }, {} }, 1 },
        { "no range selection", std::nullopt, { { { 4.0, 8.0 } }, { { 0.0, 4.0 } }, { { 4.0, 8.0 } }, {} }, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto mix = realtests::newFourLaneMix (c.label);
        ASSERT_FALSE (mix.isNull());
        const auto a = cue (mix, 0, 0.0, 4.0, 1);
        const auto b = cue (mix, 1, 4.0, 4.0, 2);
        editing::MixEditorState editor (mix);
        editing::MixClipboard clipboard;
        clipboard.copySelection ({ EditItem::ofClip (a), EditItem::ofClip (b) });
        if (c.selection)
            editor.setRangeSelection (*c.selection);

        editing::pasteItems (editor, clipboard);

        EXPECT_EQ (realtests::lastUndoName (mix), "Paste mix item");
        for (std::int64_t lane = 0; lane < 4; ++lane)
            EXPECT_EQ (laneRanges (mix, lane), c.lanes[lane]) << "lane " << lane;
        // Must stop the test on a mismatch, since front() is called on the selection further down
        // and needs an item.
        ASSERT_EQ (editor.selection().size(), c.selected);
        for (const auto& item : editor.selection())
        {
            ASSERT_EQ (item.kind(), EditItem::Kind::clip);
            EXPECT_TRUE (MIXWELL_ENGINE (mix_containsClip) (mix, item.clip()));
            // The pasted clips must be new objects; the copied ones stay where they were and are
            // not what gets selected.
            EXPECT_NE (item.clip(), a);
            EXPECT_NE (item.clip(), b);
        }
        if (c.selected == 1)
            EXPECT_EQ (editor.primaryItem(), editor.selection().front());
        else
            EXPECT_EQ (editor.primaryItem(), std::nullopt) << "several pasted items leave no primary item";
    }
}

TEST (ClipboardPaste, EntriesPasteAgainAsNewObjects)
{
    const auto mix = realtests::newFourLaneMix ("Paste twice");
    ASSERT_FALSE (mix.isNull());
    const auto clip = cue (mix, 0, 0.0, 4.0, 0);
    editing::MixEditorState editor (mix);
    editing::MixClipboard clipboard;
    clipboard.copyClip (clip);
    // A copy of the entries, taken before the pastes, so the comparison at the end shows that
    // pasting twice neither used up nor replaced them.
    const auto entries = clipboard.entries();

    for (const double at : { 10.0, 20.0 })
    {
        editor.setRangeSelection (2, at);
        editing::pasteItems (editor, clipboard);
    }
    EXPECT_EQ (laneRanges (mix, 2), (Ranges { { 10.0, 14.0 }, { 20.0, 24.0 } }));
    EXPECT_EQ (clipboard.entries(), entries);
}

TEST (ClipboardPaste, AClipOntoItsOwnSongSplitsPushesAndFills)
{
    const auto mix = twoSongMix ("Insert into group");
    ASSERT_FALSE (mix.isNull());
    const auto tree = realtests::stateTreeOf (mix);
    editing::MixEditorState editor (mix);
    editing::MixClipboard clipboard;
    editor.setRangeSelection ({ 0, { 0.0, 2.0 }, true });
    editing::copyItems (editor, clipboard);
    ASSERT_TRUE (clipboard.holdsSingleClip());
    EXPECT_EQ (realtests::stateTreeOf (mix), tree) << "copying changes nothing";

    editor.setRangeSelection (0, 5.0);
    editing::pasteItems (editor, clipboard);

    EXPECT_EQ (realtests::lastUndoName (mix), "Insert clip into group");
    // Song 0's second clip cut at 5, the two-beat copy in the gap, the rest of the song pushed by
    // two beats; song 1's clip loses what that covers.
    EXPECT_EQ (laneRanges (mix, 0), (Ranges { { 0.0, 4.0 }, { 4.0, 5.0 }, { 5.0, 7.0 }, { 7.0, 10.0 }, { 10.0, 12.0 } }));
    ASSERT_EQ (editor.selection().size(), 1u);
    EXPECT_EQ (bridge::rangeOnMixInBeats (editor.selection().front().clip()), (bridge::TimeRange { 5.0, 7.0 }));

    // Onto song 1's clip the same clip pastes as an ordinary item.
    editor.setRangeSelection (0, 11.0);
    // After the insert, song 1's clip covers 10 to 12, so beat 11 is on another song than the
    // copied clip. The undo name tells which of the two ways of pasting ran.
    editing::pasteItems (editor, clipboard);
    EXPECT_EQ (realtests::lastUndoName (mix), "Paste mix item");
}

// The timeline keeps a tempo target of its own for each one it is given and destroys the given
// one: a selection of what was handed over would point at freed objects.
TEST (ClipboardPaste, SelectsOnlyWhatTheMixHolds)
{
    const auto mix = twoSongMix ("Paste tempo target");
    ASSERT_FALSE (mix.isNull());
    const auto timeline = MIXWELL_ENGINE (mix_timeline) (mix);
    const auto target = MIXWELL_ENGINE (mixTimeline_addNewTempoTarget) (timeline, 2.0, 124.0, false);
    ASSERT_FALSE (target.isNull());
    // Counted after the test has added its own target, so the expected rise by one can come only
    // from the paste.
    const auto targetCount = MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline);
    editing::MixEditorState editor (mix);
    editing::MixClipboard clipboard;
    clipboard.copySelection ({ EditItem::ofTempoTarget (target), EditItem::ofClip (bridge::clipOf (mix, 0)) });
    editor.setRangeSelection (2, 40.0);

    editing::pasteItems (editor, clipboard);

    EXPECT_EQ (MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline), targetCount + 1);
    EXPECT_EQ (laneRanges (mix, 2), (Ranges { { 40.0, 44.0 } }));
    ASSERT_FALSE (editor.selection().empty());
    for (const auto& item : editor.selection())
        if (item.kind() == EditItem::Kind::clip)
            EXPECT_TRUE (MIXWELL_ENGINE (mix_containsClip) (mix, item.clip()));
        else
        {
            ASSERT_EQ (item.kind(), EditItem::Kind::tempoTarget);
            bool held = false;
            // Looks for the selected target among those the timeline holds now, by comparing
            // handles; a handle to the target that was handed over would match none of them.
            for (std::int64_t i = 0; i < MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline); ++i)
                held = held || MIXWELL_ENGINE (mixTimeline_tempoTarget) (timeline, i) == item.tempoTarget();
            EXPECT_TRUE (held);
        }
}

TEST (ClipboardCommands, WithoutTheClipUnderTheRangeNothingChanges)
{
    const auto mix = twoSongMix ("Nothing under the range");
    ASSERT_FALSE (mix.isNull());
    editing::MixEditorState editor (mix);
    editing::MixClipboard clipboard;
    clipboard.copyClip (bridge::clipOf (mix, 0));
    const auto entries = clipboard.entries();
    const auto tree = realtests::stateTreeOf (mix);
    const auto undoBefore = realtests::lastUndoName (mix);

    // Lane 1 has no clips in this mix, so copy and cut find nothing under the range and must leave
    // the earlier copy on the clipboard.
    editor.setRangeSelection ({ 1, { 1.0, 2.0 }, true });
    editing::copyItems (editor, clipboard);
    editing::cutItems (editor, clipboard);
    // A single copied clip needs a range selection to be pasted. Several entries differ: they land
    // on lane 0 without one, as the lane test's last case expects.
    editor.clearRangeSelection();
    editing::pasteItems (editor, clipboard);

    EXPECT_EQ (clipboard.entries(), entries);
    EXPECT_EQ (realtests::stateTreeOf (mix), tree);
    EXPECT_EQ (realtests::lastUndoName (mix), undoBefore);
}
} // namespace
