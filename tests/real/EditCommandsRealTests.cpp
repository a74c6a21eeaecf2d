/*
 * Runs insert, split, copy, paste, loop and drop on one mix and collects the undo name after each
 * command that edits it. The editor's selection carries each command to the next: the split works
 * on a range, and the paste on a cursor. The copy leaves the last name as it was, so five undos
 * must empty the mix.
 */
#include "tests/real/EngineFixture.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/editing/ClipboardCommands.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/SongPlacementCommands.h"
#include "ui/editing/SplitLoopCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST (EditCommandsEndToEnd, SixCommandsLeaveFiveNamedStepsThatUndoToAnEmptyMix)
{
    const auto mix = realtests::newFourLaneMixOverAnyLibrary ("End to end");
    ASSERT_FALSE (mix.isNull());
    editing::MixEditorState editor (mix);
    editing::MixClipboard clipboard;
    std::vector<std::string> names;
    {
        editing::SongListModel list (mix);
        const std::vector<bridge::Handle<SongHandle>> songs { realtests::addAnalysedSong (100), realtests::addAnalysedSong (100) };
        editing::insertSongs (mix, list, 0, songs);
    }
    names.push_back (realtests::lastUndoName (mix));
    editor.refreshSongs();

    editor.setRangeSelection ({ 0, { 20.0, 40.0 } });
    editing::splitClip (editor);
    names.push_back (realtests::lastUndoName (mix));

    // The copy takes one clip, which the paste below puts at the cursor on lane 2, beat 200.
    editing::copyItems (editor, clipboard);
    EXPECT_EQ (realtests::lastUndoName (mix), names.back()) << "a copy changes nothing";
    ASSERT_EQ (clipboard.entries().size(), 1u);

    editor.setRangeSelection (2, 200.0);
    editing::pasteItems (editor, clipboard);
    names.push_back (realtests::lastUndoName (mix));

    editing::loopClip (editor, false);
    names.push_back (realtests::lastUndoName (mix));

    editing::addSongAtDrop (editor, realtests::addAnalysedSong (100), 1, 300.0);
    names.push_back (realtests::lastUndoName (mix));

    EXPECT_EQ (names, (std::vector<std::string> { "Insert Songs", "Split clip range", "Paste mix item", "Loop clip", "Added new song" }));
    const auto timeline = MIXWELL_ENGINE (mix_timeline) (mix);
    // The split turns one of the two songs into three pieces, so the sum is 1 + 3 + 1 + 1 + 1 = 7.
    EXPECT_EQ (bridge::clipsOf (mix).size(), 7u) << "two songs, the split's three pieces, the paste, its loop and the drop";

    for (int i = 0; i < 5; ++i)
        MIXWELL_ENGINE (mix_undo) (mix);
    EXPECT_TRUE (bridge::clipsOf (mix).empty());
    // Effect blocks and tempo targets must go with the clips, or an undo would leave remains in an
    // apparently empty mix.
    EXPECT_EQ (MIXWELL_ENGINE (mix_nrOfEffectBlocks) (mix), 0);
    EXPECT_EQ (MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline), 0);
    realtests::removeAddedSongs();
}
