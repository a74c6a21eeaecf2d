/*
 * Tests saving and renaming transition presets, then the canvas's edits of a transition: adding,
 * dragging an edge and applying a preset. Both fixtures start from a mix whose single song gives
 * it a transition to work on. The preset tests go through the picker's hooks and read back the
 * rows the panel would list; the edit tests go through the editor canvas's state and check that
 * one engine undo returns exactly the state before the edit. Presets live in a library outside the
 * mix, so they have to be removed separately from the songs.
 */
#include "tests/real/EngineFixture.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/ClipTransitionPresetLibraryService.h"
#include "ui/editing/SongListModel.h"
#include "ui/transitions/TransitionPresetPickerHooks.h"
#include "ui/transitions/TransitionPresetsPanel.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using bridge::Handle;
using transitions::TransitionPresetPickerHooks;
using transitions::TransitionPresetsPanel;

// A mix with one song of 32 beats, so that it holds an intro and an outro transition.
class TransitionPresetsReal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mix = realtests::newFourLaneMixOverAnyLibrary ("Transition presets");
        ASSERT_FALSE (mix.isNull());
        transition = realtests::transitionOverOneSong (mix);
        ASSERT_FALSE (transition.isNull());
        library = bridge::presetLibraryHandle();
        ASSERT_FALSE (library.isNull());
    }
    // Removes the presets that the test saved. Left in the library, they would hold their names,
    // and a later save would be numbered differently from what the test expects.
    void TearDown() override
    {
        for (const auto preset : made)
            bridge::removePreset (library, preset);
        realtests::removeAddedSongs();
    }

    // Builds the rows from the hooks' current filter, preset id and dirty flag, as read at the
    // time of the call, so a rename shows in the next call. Common rows are read too but left out
    // of the result.
    std::vector<QString> customNames (const TransitionPresetPickerHooks& hooks) const
    {
        const auto config = hooks.config();
        std::vector<TransitionPresetsPanel::Row> common, custom;
        transitions::readPresetRows (library, config.filter, config.currentPresetId, config.dirty, common, custom);
        std::vector<QString> names;
        for (const auto& row : custom)
            names.push_back (row.name);
        return names;
    }

    Handle<MixHandle> mix;
    Handle<MixClipTransitionHandle> transition;
    Handle<ClipTransitionPresetLibraryHandle> library;
    std::vector<Handle<ClipTransitionPresetHandle>> made;
};

TEST_F (TransitionPresetsReal, TwoSavesListMyEffectBlockTwiceUnderCustomAndAnUnchangedRenameKeepsTheId)
{
    const TransitionPresetPickerHooks hooks (transition, library, {});
    for (int i = 0; i < 2; ++i)
    {
        const auto preset = hooks.create();
        ASSERT_FALSE (preset.isNull());
        // Noted at once, so that if the second save fails, the first preset is still removed in
        // TearDown.
        made.push_back (preset);
    }
    EXPECT_EQ (customNames (hooks), (std::vector<QString> { "My Effect Block", "My Effect Block (2)" }));
    EXPECT_EQ (bridge::presetLength (made[0]), 16.0);

    // The engine numbers a taken name, the preset's own too: an unchanged name renames nothing,
    // so the preset keeps its name and its id, and a transition's hint still finds it.
    MIXWELL_ENGINE (mixClipTransition_setPresetHint) (transition, made[0]);
    const QString id = bridge::presetId (made[0]);
    hooks.rename (made[0], "My Effect Block");
    EXPECT_EQ (bridge::presetName (made[0]), "My Effect Block");
    EXPECT_EQ (bridge::presetId (made[0]), id);

    // A new name for the transition's own preset: the hint follows it.
    hooks.rename (made[0], "Night Drive");
    EXPECT_EQ (bridge::presetName (made[0]), "Night Drive");
    // The id is asked for again after the rename and not compared with the old one, since only an
    // unchanged name is expected to keep it.
    EXPECT_EQ (hooks.config().currentPresetId, bridge::presetId (made[0]));
    // The renamed preset keeps its place: sorted by name, "My Effect Block (2)" would come first.
    EXPECT_EQ (customNames (hooks), (std::vector<QString> { "Night Drive", "My Effect Block (2)" }));
}
} // namespace

// The transition editors of the canvas over the real engine: each edit is one undo step that an
// undo takes back alone.
#include "tests/real/EditorCanvas.h"
#include "ui/editing/TransactionScope.h"
#include "ui/transitions/TransitionCombo.h"
#include "ui/transitions/TransitionEditSession.h"
#include "ui/transitions/TransitionLayer.h"

#include <memory>

namespace
{
class TransitionEditReal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mix = realtests::newFourLaneMixOverAnyLibrary ("Transition edits");
        ASSERT_FALSE (mix.isNull());
        transition = realtests::transitionOverOneSong (mix);
        ASSERT_FALSE (transition.isNull());
        canvas = std::make_unique<realtests::EditorCanvas> (mix);
    }
    // The canvas goes while the mix still has its song, and only then are the added songs removed.
    void TearDown() override
    {
        canvas.reset();
        realtests::removeAddedSongs();
    }

    // The engine's effect blocks are the transitions here: the same index space serves
    // mix_effectBlock, from which the tests fetch a transition again after an undo.
    std::int64_t transitionCount() const { return MIXWELL_ENGINE (mix_nrOfEffectBlocks) (mix); }

    bridge::Handle<MixHandle> mix;
    bridge::Handle<MixClipTransitionHandle> transition;
    std::unique_ptr<realtests::EditorCanvas> canvas;
};

TEST_F (TransitionEditReal, AHoverAddIsAStepOfItsOwnAfterAnOpenOne)
{
    // An edit whose transaction is still open: a move of the transition.
    const auto range = bridge::TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition));
    // This step is left open on purpose. The hover add has to begin its own, or the undo below
    // would also take back the one-beat move.
    editing::beginEditTransaction (mix, "Move items");
    MIXWELL_ENGINE (mixClipTransition_setRangeOnMix) (transition, ::TimeRange { range.start + 1.0, range.end + 1.0 });
    const auto before = transitionCount();
    canvas->editorState.setRangeSelection (2, 200.0);
    transitions::addTransitionAtHover (canvas->view.state(), canvas->view.lastFrame());
    ASSERT_EQ (transitionCount(), before + 1);
    MIXWELL_ENGINE (mix_undo) (mix);
    EXPECT_EQ (transitionCount(), before);
    // Fetched again from the mix by index, so the check does not depend on the old handle. A start
    // one beat later than the original shows that the move outlived the undo.
    const auto kept = bridge::TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (MIXWELL_ENGINE (mix_effectBlock) (mix, 0)));
    EXPECT_EQ (kept.start, range.start + 1.0);
}

TEST_F (TransitionEditReal, AnEdgeDragOfAnUnassignedCurveAssignsItInOneStep)
{
    // The EQ's first curve, not assigned in a new transition, made the one the canvas edits.
    const bridge::Handle<TransitionEffectHandle> eq = MIXWELL_ENGINE (mixClipTransition_eqEffect) (transition);
    ASSERT_FALSE (eq.isNull());
    bridge::Handle<EffectParameterAutomationHandle> automation;
    // The loop stops at the first unassigned curve, since its condition also asks that none has
    // been found. If every curve is assigned the handle stays null, and the assertion after the
    // loop reports it.
    for (std::int64_t i = 0; i < MIXWELL_ENGINE (transitionEffect_numAutomations) (eq) && automation.isNull(); ++i)
        if (const bridge::Handle<EffectParameterAutomationHandle> candidate = MIXWELL_ENGINE (transitionEffect_automation) (eq, i);
            ! MIXWELL_ENGINE (effectParameterAutomation_isAssigned) (candidate))
            automation = candidate;
    ASSERT_FALSE (automation.isNull());
    MIXWELL_ENGINE (mixClipTransition_setEditedAutomation) (transition, automation);
    const auto range = bridge::TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition));
    auto session = transitions::TransitionEditSession::startRangeDrag (canvas->editorState, transition, false);
    transitions::EditFrame frame;
    frame.pixelsPerBeat = 10.0;
    frame.free = true;
    session.updateRange (40.0, frame);
    session.finish();
    // rfind with position 0 can match only at the very start, so this is a test for the prefix;
    // whatever follows it in the step's name is left open.
    EXPECT_EQ (realtests::lastUndoName (mix).rfind ("Added automation for ", 0), 0u);
    EXPECT_TRUE (MIXWELL_ENGINE (effectParameterAutomation_isAssigned) (automation));
    // The drag makes two changes, the assignment and the new range. One undo has to reverse both,
    // so both are checked.
    MIXWELL_ENGINE (mix_undo) (mix);
    EXPECT_FALSE (MIXWELL_ENGINE (effectParameterAutomation_isAssigned) (automation));
    EXPECT_EQ (bridge::TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition)), range);
}

TEST_F (TransitionEditReal, APresetOnOneTransitionKeepsItsStartAndLaneAndUndoesAsOneStep)
{
    bridge::Handle<ClipTransitionPresetHandle> echoOut;
    // Presets are found by name, and the loop runs on after a match, so the last of several with
    // the same name would be used.
    for (const auto preset : bridge::presets (bridge::presetLibraryHandle()))
        if (bridge::presetName (preset) == "Echo Out")
            echoOut = preset;
    ASSERT_FALSE (echoOut.isNull());
    const auto range = bridge::TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition));
    const auto lane = MIXWELL_ENGINE (mixClipTransition_laneIndex) (transition);
    const auto before = transitionCount();
    ASSERT_TRUE (transitions::applyPresetToTransition (canvas->editorState, transition, echoOut));
    ASSERT_EQ (canvas->editorState.selection().size(), 1u);
    // The placed transition is taken from the selection, because applying a preset may put a new
    // one in the old one's place; the old handle is not used after this.
    const auto placed = canvas->editorState.selection().front().clipTransition();
    EXPECT_EQ (bridge::TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (placed)).start, range.start);
    EXPECT_EQ (MIXWELL_ENGINE (mixClipTransition_laneIndex) (placed), lane);
    EXPECT_EQ (realtests::lastUndoName (mix), "Paste transition");
    MIXWELL_ENGINE (mix_undo) (mix);
    EXPECT_EQ (transitionCount(), before);
    const bridge::Handle<MixClipTransitionHandle> back = MIXWELL_ENGINE (mix_effectBlock) (mix, 0);
    // The count alone could not show that the original is back, so its whole range is compared,
    // the end as well as the start.
    EXPECT_EQ (bridge::TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (back)), range);
}
} // namespace
