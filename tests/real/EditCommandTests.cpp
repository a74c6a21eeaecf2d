/*
 * Runs move, remove, mute and song list commands on mixes of the real engine and judges them by
 * what the engine itself holds: the undo name, the state tree as text and the clips' ranges.
 * Commands go through a MixEditorState, and tests that run several in a row refresh its songs
 * before the next one, so that the grouping matches the changed mix. Change notices arrive through
 * the event loop, so tests that count on them wait before they check.
 */
#include "engine/mix/Mix.h"
#include "tests/real/EngineFixture.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineData.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/bridge/WaveformPeakReader.h"
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/LaneCommands.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/MoveOperation.h"
#include "ui/editing/RemoveCommands.h"
#include "ui/editing/SongListModel.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using editing::EditItem;

// The linked engine's own view of a mix: its undo history and its state tree.
kelvo::mix::Mix& engineMix (bridge::Handle<MixHandle> mix)
{
    // The handle is the engine's own Mix behind an opaque type, so the cast gives direct access to
    // it. The handle must not be null, as it is dereferenced unchecked.
    return *reinterpret_cast<kelvo::mix::Mix*> (mix.get());
}
std::string undoName (bridge::Handle<MixHandle> mix)
{
    // Names the step that the next undo would take back. The text is empty both when there is no
    // such step and when the step was given no name.
    return engineMix (mix).undoContext.undoManager.getUndoDescription().toStdString();
}
std::string treeOf (bridge::Handle<MixHandle> mix)
{
    // Writes the whole state as text, so two equal strings mean that every property and child in
    // the tree is the same, not only the clips' places.
    return engineMix (mix).state.toXmlString().toStdString();
}

// A new project's mix with four lanes and six clips of the library's songs, four beats apart.
bridge::Handle<MixHandle> sixClipMix (const char* name)
{
    auto& fixture = realtests::EngineFixture::instance();
    EXPECT_NE (fixture.startedBridge(), nullptr);
    if (MIXWELL_ENGINE (musicLibrary_numberOfSongs)() == 0)
        bridge::loadEngineDataFromDisk();
    EXPECT_EQ (MIXWELL_ENGINE (musicLibrary_numberOfSongs)(), realtests::EngineFixture::songCount);

    const auto project = MIXWELL_ENGINE (mixProjectLibrary_createNewProject) (name);
    const auto mix = MIXWELL_ENGINE (mixProject_loadMix) (project);
    if (mix.isNull())
        return mix;
    // Asks for the count on each turn, so only the lanes that are lacking get added.
    while (MIXWELL_ENGINE (mix_numLanes) (mix) < 4)
        MIXWELL_ENGINE (mix_addNewLane) (mix);
    const std::int64_t lanes[] = { 0, 1, 0, 2, 3, 1 };
    for (int i = 0; i < 6; ++i)
    {
        // Wraps round when there are fewer songs than clips: with three songs, clips 0 and 3 would
        // share one.
        const auto song = MIXWELL_ENGINE (musicLibrary_songInfo) (i % realtests::EngineFixture::songCount);
        const auto clip = MIXWELL_ENGINE (mix_cueSong) (mix, song, TimeSpan { 4.0 * i, 4.0 }, lanes[i]);
        EXPECT_FALSE (clip.isNull()) << "clip " << i;
    }
    return mix;
}

// Every clip of the mix as (lane, start, end), in that order.
using Layout = std::vector<std::tuple<std::int64_t, double, double>>;
// Sorting makes two layouts equal whatever order the mix holds its clips in.
Layout layoutOf (bridge::Handle<MixHandle> mix)
{
    Layout layout;
    for (const auto clip : bridge::clipsOf (mix))
    {
        const auto range = bridge::rangeOnMixInBeats (clip);
        layout.emplace_back (bridge::laneIndexOf (clip), range.start, range.end);
    }
    std::sort (layout.begin(), layout.end());
    return layout;
}

bridge::Handle<MixClipHandle> cue (bridge::Handle<MixHandle> mix, int song, double start, double length, std::int64_t lane)
{
    const auto clip = MIXWELL_ENGINE (mix_cueSong) (mix, MIXWELL_ENGINE (musicLibrary_songInfo) (song), TimeSpan { start, length }, lane);
    EXPECT_FALSE (clip.isNull());
    return clip;
}

// The clip of the mix on `lane` that starts at `beat`.
bridge::Handle<MixClipHandle> clipAt (bridge::Handle<MixHandle> mix, std::int64_t lane, double beat)
{
    // Gives a null handle when no clip is found, which the callers that depend on the clip check
    // for.
    return bridge::clipAt ({ mix, lane, { beat, beat } }, true).value_or (bridge::Handle<MixClipHandle> {});
}

// The steps build on each other, so their order matters: each finds its clips by the lane and beat
// where the earlier ones left them. An ASSERT inside a step leaves only that step's lambda; the
// checks in the loop below then report that the tree did not change.
TEST (EditCommandsOnTheEngine, EachCommandIsOneNamedStepThatUndoesWhole)
{
    const auto mix = sixClipMix ("Edit commands");
    ASSERT_FALSE (mix.isNull());
    ASSERT_EQ (bridge::clipCountOf (mix), 6);
    editing::MixEditorState editor (mix);

    struct Step
    {
        const char* name;
        std::function<void()> command;
    };
    const Step steps[] = {
        { "Move items",
          [&] {
              const auto clip = clipAt (mix, 2, 12.0);
              ASSERT_FALSE (clip.isNull());
              editor.refreshSongs();
              // The drag is held at beat 12, where the clip starts, and ends at 28, so the clip
              // moves by 16 beats to 28 to 32 on the same lane.
              editing::MoveOperation move (editor, { EditItem::ofClip (clip) }, editor.songsByLane(), 2, EditItem::ofClip (clip), 12.0);
              move.updateTarget (2, 28.0);
              move.apply();
          } },
        { "Remove clip",
          [&] {
              editor.refreshSongs();
              editor.setSelection ({ EditItem::ofClip (clipAt (mix, 3, 16.0)) });
              editing::removeItems (editor);
          } },
        { "Remove items",
          [&] {
              editor.refreshSongs();
              editor.setSelection ({ EditItem::ofClip (clipAt (mix, 0, 0.0)), EditItem::ofClip (clipAt (mix, 1, 4.0)) });
              editing::removeItems (editor);
          } },
        { "Remove clip range",
          [&] {
              editor.refreshSongs();
              editor.clearSelection();
              // The clip that started at beat 8 on lane 0 is still there, so the range from 9 to
              // 10 lies inside it. The item selection is cleared first, leaving the range as the
              // only thing selected.
              editor.setRangeSelection (editing::RangeSelection { 0, { 9.0, 10.0 }, true });
              editing::removeClipRange (editor, true);
          } },
        { "Remove Songs",
          [&] {
              editing::SongListModel list (mix);
              ASSERT_FALSE (list.rows().empty());
              list.selectRow (0);
              editing::removeSongs (editor, list);
          } },
        { "",
          [&] {
              // Muting records a step without a name, hence the empty name in this entry. It must
              // still be undone and redone as one step.
              editor.refreshSongs();
              ASSERT_GT (bridge::clipCountOf (mix), 0);
              const auto clip = bridge::clipOf (mix, 0);
              editor.setSelection ({ EditItem::ofClip (clip) });
              editing::toggleMute (mix, editor.selection());
          } },
    };

    // trees[i] is the state before step i and trees[i + 1] the state after it. The undo loop
    // therefore expects trees[i] and the redo loop trees[i + 1].
    std::vector<std::string> trees { treeOf (mix) };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        step.command();
        EXPECT_EQ (undoName (mix), step.name);
        trees.push_back (treeOf (mix));
        EXPECT_NE (trees.back(), trees[trees.size() - 2]) << "the command changed the mix";
    }

    // Back through the history one step per command, then forward again.
    for (std::size_t i = std::size (steps); i-- > 0;)
    {
        SCOPED_TRACE (steps[i].name);
        editing::undo (mix);
        EXPECT_EQ (treeOf (mix), trees[i]);
    }
    for (std::size_t i = 0; i < std::size (steps); ++i)
    {
        SCOPED_TRACE (steps[i].name);
        editing::redo (mix);
        EXPECT_EQ (treeOf (mix), trees[i + 1]);
    }
}
TEST (EditCommandsOnTheEngine, ADragByNothingLeavesNoStep)
{
    const auto mix = sixClipMix ("Zero drag");
    ASSERT_FALSE (mix.isNull());
    editing::MixEditorState editor (mix);
    const auto clip = clipAt (mix, 1, 4.0);
    ASSERT_FALSE (clip.isNull());
    const auto before = undoName (mix);
    const auto tree = treeOf (mix);

    // No target is set, so the clip would land where it started, on lane 1 at beat 4. The
    // operation still counts as applied, but must add nothing to the history.
    editing::MoveOperation move (editor, { EditItem::ofClip (clip) }, editor.songsByLane(), 1, EditItem::ofClip (clip), 4.0);
    move.apply();
    EXPECT_TRUE (move.isApplied());
    EXPECT_EQ (treeOf (mix), tree);
    EXPECT_EQ (undoName (mix), before) << "a transaction that records nothing is no step";
}
TEST (EditCommandsOnTheEngine, PeaksOfAClipWhoseThumbnailIsNotBuiltReadAsZeros)
{
    const auto mix = sixClipMix ("Peaks");
    ASSERT_FALSE (mix.isNull());
    const auto clip = bridge::clipOf (mix, 0);
    ASSERT_FALSE (clip.isNull());

    // Depends on no test in this process having built the clip's thumbnail. The edit stress test
    // cues songs 1 and 2 only for this reason, so a test that loads the first song's thumbnail
    // would break this one.
    bridge::WaveformPeakReader reader;
    for (auto read : { &bridge::WaveformPeakReader::clipPlainFrames, &bridge::WaveformPeakReader::clipMultibandFrames,
                       &bridge::WaveformPeakReader::clipStemFrames })
    {
        // Whatever the last read left in the buffer, the engine clears what it cannot fill.
        std::fill (reader.buffer().data(), reader.buffer().data() + reader.buffer().capacity(), 1.0f);
        const auto frames = (reader.*read) (clip, 0.0, 0.25, 16);
        EXPECT_FALSE (frames.empty());
        EXPECT_TRUE (std::all_of (frames.begin(), frames.end(), [] (float value) { return value == 0.0f; }));
    }
}
TEST (EditCommandsOnTheEngine, RemovingFiveClipsTellsTheViewsOnce)
{
    const auto mix = sixClipMix ("Five clips");
    ASSERT_FALSE (mix.isNull());
    struct Counter : kelvo::mix::Mix::Listener
    {
        int clipNotices = 0;
        void mixClipsAddedOrRemoved (const kelvo::mix::Mix&) override { ++clipNotices; }
    } counter;
    // Delivers the notices still queued from cueing the six clips before the counter listens;
    // otherwise they would be counted with the removal.
    uitest::UiTestApp::processEvents();
    engineMix (mix).addListener (&counter);

    editing::MixEditorState editor (mix);
    std::vector<EditItem> five;
    // All five handles are collected before anything is removed, because a removal shifts the
    // indices of the clips after it.
    for (std::int64_t i = 0; i < 5; ++i)
        five.push_back (EditItem::ofClip (bridge::clipOf (mix, i)));
    editor.setSelection (five);
    editing::removeItems (editor);
    EXPECT_EQ (bridge::clipCountOf (mix), 1);
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return counter.clipNotices > 0; }, std::chrono::seconds (5)));
    // The wait ends at the first notice. Running the events once more lets a second one arrive, so
    // the count of one really means a single notice.
    uitest::UiTestApp::processEvents();
    EXPECT_EQ (counter.clipNotices, 1);
    EXPECT_TRUE (editor.selection().empty()) << "the removed clips are pruned";
    // The counter is a local object, so it has to be taken off the mix's listeners before it goes
    // out of scope.
    engineMix (mix).removeListener (&counter);
}

// Cutting a whole clip hands back the clip itself, which its removal frees: nothing may read it
// after that (AddressSanitizer reports any read). A range reaching past the clip's end cuts to
// the end. Either way what follows closes the gap, and one undo restores the mix.
TEST (EditCommandsOnTheEngine, ARemovedClipRangeClosesItsGapInOneStep)
{
    struct Case
    {
        const char* name;
        double from, to;
        Layout after;
    };
    // The whole clip is four beats, so 8 to 12 moves to 4 to 8 and lane 1's 10 to 14 to 6 to 10.
    // In the second case the clip ends at 8, so only beats 6 to 8 go and both later clips move by
    // two, not by the three beats of the range.
    const Case cases[] = {
        { "the whole clip", 4.0, 8.0, { { 0, 4, 8 }, { 1, 6, 10 } } },
        { "past the clip's end", 6.0, 9.0, { { 0, 4, 6 }, { 0, 6, 10 }, { 1, 8, 12 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Lane 0: songs 0 and 1 one after the other; lane 1: song 2 overlapping the second.
        const auto mix = realtests::newFourLaneMix ("Clip range");
        ASSERT_FALSE (mix.isNull());
        cue (mix, 0, 4.0, 4.0, 0);
        cue (mix, 1, 8.0, 4.0, 0);
        cue (mix, 2, 10.0, 4.0, 1);
        const auto tree = treeOf (mix);

        editing::MixEditorState editor (mix);
        editor.setRangeSelection (editing::RangeSelection { 0, { c.from, c.to }, true });
        editing::removeClipRange (editor, true);
        EXPECT_EQ (undoName (mix), "Remove clip range");
        EXPECT_EQ (layoutOf (mix), c.after);

        editing::undo (mix);
        EXPECT_EQ (treeOf (mix), tree);
    }
}

// A song dragged together with one of its own clips moves that clip once, with the song.
TEST (EditCommandsOnTheEngine, ASongMovedWithItsOwnClipLandsWhereTheDragEnds)
{
    const auto mix = realtests::newFourLaneMix ("Song and clip");
    ASSERT_FALSE (mix.isNull());
    cue (mix, 0, 0.0, 4.0, 0);
    const auto second = cue (mix, 0, 4.0, 4.0, 0);
    cue (mix, 1, 18.0, 4.0, 0);
    editing::MixEditorState editor (mix);
    const auto* song = editing::songOfClip (editor.songsByLane(), second);
    ASSERT_NE (song, nullptr);
    ASSERT_EQ (song->clips.size(), 2u);

    // The second clip is named twice, by the song and on its own. Moved once by ten beats it goes
    // from 4 to 14; moved twice it would land at 24. The song then ends at 18, exactly where the
    // next one starts, so nothing has to give way.
    editing::MoveOperation move (editor, { EditItem::ofSong (*song), EditItem::ofClip (second) }, editor.songsByLane(), 0,
                                 EditItem::ofSong (*song), 0.0);
    move.updateTarget (0, 10.0);
    move.apply();
    EXPECT_EQ (undoName (mix), "Move items");
    EXPECT_EQ (layoutOf (mix), (Layout { { 0, 10, 14 }, { 0, 14, 18 }, { 0, 18, 22 } })) << "the next song keeps its place";
}

// The song list selects rows by index: once the mix changes, an index may name another song, so
// a rebuild empties the selection and tells its listeners once, and "Remove Songs" has nothing
// to take.
TEST (EditCommandsOnTheEngine, ARebuiltSongListSelectsNothing)
{
    const auto mix = realtests::newFourLaneMix ("Rebuilt list");
    ASSERT_FALSE (mix.isNull());
    const auto first = cue (mix, 0, 0.0, 4.0, 0);
    cue (mix, 1, 4.0, 4.0, 1);
    cue (mix, 2, 8.0, 4.0, 0);
    editing::SongListModel list (mix);
    ASSERT_EQ (list.rows().size(), 3u);
    list.selectRow (1);
    int notices = 0;
    // Listening starts after the row is selected, so that selection is not among the notices
    // counted.
    auto listening = list.selectionChanged.listen ([&] { ++notices; });

    editing::MixEditorState editor (mix);
    editing::MixClipboard clipboard;
    editing::EditorActionRegistry registry (editor, clipboard, {}, &list);
    // The editor has no item selected yet, so it is the list's selected row alone that makes the
    // action available.
    ASSERT_TRUE (registry.isAvailable (editing::EditorIntent::remove)) << "a selected row can be removed";
    editor.setSelection ({ EditItem::ofClip (first) });
    editing::removeItems (editor);
    // The list learns of the removal through the event loop. It is only marked stale by then;
    // reading rows() below is what rebuilds it and drops the selection.
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return list.isStale(); }, std::chrono::seconds (5)));

    EXPECT_EQ (list.rows().size(), 2u);
    EXPECT_TRUE (list.selectedRows().empty());
    EXPECT_EQ (list.anchor(), std::nullopt);
    EXPECT_EQ (notices, 1);
    EXPECT_FALSE (registry.isAvailable (editing::EditorIntent::remove));
    list.refresh();
    EXPECT_EQ (notices, 1) << "an empty selection is not emptied again";
}
} // namespace
