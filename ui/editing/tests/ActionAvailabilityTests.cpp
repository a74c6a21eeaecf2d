/*
 * Checks which editor intents count as available for a given selection, range and clipboard, with
 * a fake engine giving the answers. The fixture describes a small mix through answers keyed by
 * handle address. Each of its tests then changes the editor, the clipboard or those answers and
 * asks the same availability object again, so its replies must follow the current state. The last
 * test does without the fixture and runs its body in a separate process, because it expects the
 * program to end.
 */
#include "ui/editing/ActionAvailability.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/testing/CountingResolver.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{
using editing::ActionAvailability;
using editing::EditItem;
using editing::EditorIntent;
using uitest::FakeEngine;
using Intent = EditorIntent;

using uitest::handleAt;

// The handles are plain made-up addresses. The same numbers serve as keys in the fake engine and
// appear in its call log, so a change here has to be repeated in `SetUp` and in the expected log
// text.
const auto mix = handleAt<MixHandle> (0x1000);
const auto project = handleAt<ProjectHandle> (0x2000);
constexpr std::uintptr_t clipAddress = 0x100;
constexpr std::uintptr_t stemClipAddress = 0x200;
const auto clip = handleAt<MixClipHandle> (clipAddress);
const auto stemClip = handleAt<MixClipHandle> (stemClipAddress);
const auto transition = handleAt<MixClipTransitionHandle> (0x300);
const auto effect = handleAt<TransitionEffectHandle> (0x400);
const auto automation = handleAt<EffectParameterAutomationHandle> (0x500);
const auto target = handleAt<TempoTargetHandle> (0x600);

// `start` may lie after `end`, as in a range dragged leftwards; equal values make a cursor.
struct Range
{
    std::int64_t lane;
    double start;
    double end;
};

// Lane 0: a clip without stems from beat 8 to 16; lane 1: a clip with stems from 0 to 32.
// The project has its mix loaded.
class ActionAvailabilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& fake = FakeEngine::instance();
        // The fake is one instance shared by the tests, so answers left by an earlier one are
        // dropped before new ones are set.
        fake.reset();
        fake.setInt ("mix_numLanes", 2);
        fake.setInt ("mix_nrOfClips", 2);
        // Clips are looked up by index here, whereas the answers about a clip below are keyed by
        // its address.
        fake.setPointerFor ("mix_clip", 0, reinterpret_cast<void*> (clipAddress));
        fake.setPointerFor ("mix_clip", 1, reinterpret_cast<void*> (stemClipAddress));
        fake.setIntFor ("mixClip_laneIndex", clipAddress, 0);
        fake.setIntFor ("mixClip_laneIndex", stemClipAddress, 1);
        fake.setRecord ("mixClip_rangeOnMixInBeats", ::TimeRange { 8.0, 16.0 }, clipAddress);
        fake.setRecord ("mixClip_rangeOnMixInBeats", ::TimeRange { 0.0, 32.0 }, stemClipAddress);
        // Only this clip is given stems. For the other one no answer is set, and the cases count
        // on that meaning no stems.
        fake.setIntFor ("mixClip_areStemsAvailable", stemClipAddress, 1);
        fake.setPointerFor ("mixProject_loadedMix", 0x2000, reinterpret_cast<void*> (0x1000));
    }
    void TearDown() override { FakeEngine::instance().reset(); }

    // Sets both the selection and the range on each call, clearing whichever is not given, so
    // nothing carries over from the previous case.
    void select (std::vector<EditItem> items, std::optional<Range> range)
    {
        editor.setSelection (std::move (items));
        if (range)
            editor.setRangeSelection ({ range->lane, { range->start, range->end } });
        else
            editor.clearRangeSelection();
    }

    // The test framework builds these members before it calls `SetUp`, so their constructors run
    // before the engine's answers are in place. `availability` comes last because it is made from
    // the two above it, and it has to see their later changes.
    editing::MixEditorState editor { mix };
    editing::MixClipboard clipboard;
    ActionAvailability availability { editor, clipboard, project };
};

TEST_F (ActionAvailabilityTest, RowsFollowTheSelectionTheRangeAndTheClipboard)
{
    // One row of the table: a state of the editor and the answers expected in it.
    struct Case
    {
        const char* name;
        std::vector<EditItem> selection;
        std::optional<Range> range;
        // Paste needs both a filled clipboard and a range: the rows with a full clipboard and no
        // range expect false, the cursor at beat 9 with a full one expects true, and the cursor at
        // beat 8 with an empty one expects false.
        bool fullClipboard;
        // Holds just the intents the row is about; an intent left out is not checked for that row.
        std::map<Intent, bool> expected;
    };
    const auto ofClip = EditItem::ofClip (clip);
    const auto ofStemClip = EditItem::ofClip (stemClip);
    const auto ofTransition = EditItem::ofClipTransition (transition);
    const auto ofEffect = EditItem::ofTransitionEffect (effect);
    const auto ofAutomation = EditItem::ofAutomation (automation);
    const auto ofTarget = EditItem::ofTempoTarget (target);
    // The clip on lane 0 covers beats 8 to 16, with its start included and its end not: a cursor
    // at 8 can align the grid, one at 16 cannot. Splitting at a cursor needs it inside, so 8 fails
    // and 9 works, while the range 8 to 12 can be split although it begins on the clip's start.
    const std::vector<Case> cases = {
        { "nothing at all", {}, std::nullopt, true,
          { { Intent::selectAllDownstream, false }, { Intent::remove, false }, { Intent::clearSelection, false },
            { Intent::split, false }, { Intent::alignGrid, false }, { Intent::copy, false }, { Intent::copyStem, false },
            { Intent::cut, false }, { Intent::paste, false }, { Intent::deactivateClips, false },
            { Intent::setTransitionLength, false }, { Intent::stemOrLength, false }, { Intent::loopClip, false },
            { Intent::muteLane, true }, { Intent::newMix, true } } },
        { "a cursor on a clip's start", {}, Range { 0, 8.0, 8.0 }, false,
          { { Intent::split, false }, { Intent::alignGrid, true }, { Intent::copy, false }, { Intent::remove, false },
            { Intent::clearSelection, false }, { Intent::loopClip, false }, { Intent::paste, false } } },
        { "a cursor one beat into a clip", {}, Range { 0, 9.0, 9.0 }, true,
          { { Intent::split, true }, { Intent::alignGrid, true }, { Intent::copy, false }, { Intent::paste, true } } },
        { "a cursor on a clip's end", {}, Range { 0, 16.0, 16.0 }, false, { { Intent::split, false }, { Intent::alignGrid, false } } },
        { "a range from a clip's start", {}, Range { 0, 8.0, 12.0 }, false,
          { { Intent::split, true }, { Intent::copy, true }, { Intent::cut, true }, { Intent::remove, true },
            { Intent::clearSelection, true }, { Intent::loopClip, true }, { Intent::copyStem, false },
            { Intent::stemOrLength, false } } },
        { "a range dragged leftwards into a clip", {}, Range { 0, 12.0, 9.0 }, false, { { Intent::split, true }, { Intent::copy, true } } },
        { "a range beside every clip", {}, Range { 0, 2.0, 6.0 }, false,
          { { Intent::split, false }, { Intent::copy, false }, { Intent::remove, false }, { Intent::clearSelection, true } } },
        { "a range over a clip with stems", {}, Range { 1, 4.0, 8.0 }, false,
          { { Intent::copyStem, true }, { Intent::stemOrLength, true } } },
        { "one clip without stems", { ofClip }, std::nullopt, false,
          { { Intent::selectAllDownstream, true }, { Intent::copy, true }, { Intent::remove, true }, { Intent::copyStem, false },
            { Intent::loopClip, true }, { Intent::deactivateClips, true }, { Intent::split, false } } },
        { "one clip with stems", { ofStemClip }, std::nullopt, false, { { Intent::copyStem, true }, { Intent::stemOrLength, false } } },
        // Only a selected clip's own stems count, whatever lies under the range.
        { "a clip without stems over a range with them", { ofClip }, Range { 1, 4.0, 8.0 }, false,
          { { Intent::copyStem, false }, { Intent::stemOrLength, true } } },
        { "one clip transition", { ofTransition }, std::nullopt, false,
          { { Intent::setTransitionLength, true }, { Intent::stemOrLength, true }, { Intent::selectAllDownstream, false },
            { Intent::deactivateClips, false }, { Intent::loopClip, false }, { Intent::copy, true } } },
        { "two clip transitions", { ofTransition, EditItem::ofClipTransition (handleAt<MixClipTransitionHandle> (0x301)) },
          std::nullopt, false, { { Intent::setTransitionLength, false }, { Intent::stemOrLength, false } } },
        { "two clips", { ofClip, ofStemClip }, std::nullopt, false,
          { { Intent::loopClip, false }, { Intent::copyStem, false }, { Intent::deactivateClips, true } } },
        { "a clip and a tempo target", { ofClip, ofTarget }, std::nullopt, false,
          { { Intent::deactivateClips, false }, { Intent::selectAllDownstream, true } } },
        { "only a tempo target", { ofTarget }, std::nullopt, false, { { Intent::selectAllDownstream, false }, { Intent::copy, true } } },
        { "only transition effects over a clip", { ofEffect }, Range { 0, 9.0, 12.0 }, false,
          { { Intent::copy, false }, { Intent::cut, false }, { Intent::remove, true } } },
        { "only automations over a clip", { ofAutomation }, Range { 0, 9.0, 12.0 }, false, { { Intent::copy, false }, { Intent::cut, false } } },
        { "an effect beside a clip", { ofEffect, ofClip }, std::nullopt, false, { { Intent::copy, true }, { Intent::cut, true } } },
        { "a full clipboard without a range", { ofClip }, std::nullopt, true, { { Intent::paste, false } } },
    };

    for (const auto& c : cases)
    {
        // Adds the row's name to any failure message, since the rows share the same check.
        SCOPED_TRACE (c.name);
        select (c.selection, c.range);
        // The clipboard is shared by the rows, so it is emptied first; otherwise a row that
        // expects an empty one would inherit the clip copied for an earlier row.
        clipboard.clear();
        if (c.fullClipboard)
            clipboard.copyClip (clip);
        // A failed expectation does not stop the loop, so one run reports each wrong intent of
        // each row.
        for (const auto& [intent, expected] : c.expected)
            EXPECT_EQ (availability.isAvailable (intent), expected) << "row " << editing::rowOf (intent);
    }
}

TEST_F (ActionAvailabilityTest, UndoRedoAndPlaybackAskTheEngineEveryTime)
{
    auto& fake = FakeEngine::instance();
    // Going back to false after true would expose an answer that was remembered instead of asked
    // for again. Redo gets the opposite answer each time, so mixing up the two queries fails as
    // well.
    for (const bool history : { false, true, false })
    {
        fake.setInt ("mix_canUndo", history ? 1 : 0);
        fake.setInt ("mix_canRedo", history ? 0 : 1);
        EXPECT_EQ (availability.isAvailable (Intent::undo), history);
        EXPECT_EQ (availability.isAvailable (Intent::redo), ! history);
    }
    // Three passes with one undo question each: fewer calls would mean a cached answer, more would
    // mean repeated questions.
    EXPECT_EQ (fake.callCount ("mix_canUndo"), 3);
    // Redo is asked last in each pass, so the log ends with it, and the logged argument shows that
    // the editor's mix was passed.
    EXPECT_EQ (fake.calls().back(), "mix_canRedo(0x1000)");

    EXPECT_TRUE (availability.isAvailable (Intent::playOrStop));
    // The same object is asked again after the project loses its mix, so the loaded mix must not
    // be remembered from the first answer.
    fake.setPointerFor ("mixProject_loadedMix", 0x2000, nullptr);
    EXPECT_FALSE (availability.isAvailable (Intent::playOrStop));
    // An empty project handle has to give a plain false as well.
    ActionAvailability withoutProject (editor, clipboard, {});
    EXPECT_FALSE (withoutProject.isAvailable (Intent::playOrStop));
}

TEST_F (ActionAvailabilityTest, PendingTargetAndTheMenusOwnTests)
{
    select ({}, Range { 0, 9.0, 9.0 });
    // Until a reader is set, a pending target counts as absent, even with the cursor at beat 9
    // inside a clip.
    EXPECT_FALSE (availability.isAvailable (Intent::placeAtPendingTarget));
    EXPECT_FALSE (availability.rangeWithPendingTarget());
    bool pending = true;
    // The reader captures the variable by reference, so changing `pending` later is enough to
    // change the answers without setting a new reader.
    availability.setPendingTargetReader ([&pending] { return pending; });
    EXPECT_TRUE (availability.isAvailable (Intent::placeAtPendingTarget));
    EXPECT_TRUE (availability.rangeWithPendingTarget());
    select ({}, Range { 0, 2.0, 2.0 }); // no clip there: only the menu's test holds
    EXPECT_FALSE (availability.isAvailable (Intent::placeAtPendingTarget));
    EXPECT_TRUE (availability.rangeWithPendingTarget());
    pending = false;
    EXPECT_FALSE (availability.rangeWithPendingTarget());

    using Kind = EditItem::Kind;
    select ({ EditItem::ofTempoTarget (target) }, std::nullopt);
    EXPECT_TRUE (availability.exactlyOneOf ({ Kind::clip, Kind::tempoTarget, Kind::interval, Kind::clipTransition }));
    EXPECT_FALSE (availability.exactlyOneOf ({ Kind::clip, Kind::interval }));
    // Both items are of listed kinds, yet the answer is false: the selection must hold a single
    // item, not merely items of those kinds.
    select ({ EditItem::ofTempoTarget (target), EditItem::ofClip (clip) }, std::nullopt);
    EXPECT_FALSE (availability.exactlyOneOf ({ Kind::clip, Kind::tempoTarget }));

    // One default-made record is enough, because these tests depend on whether there are songs and
    // not on what a song contains.
    const std::vector<bridge::SongRecord> songs (1);
    EXPECT_TRUE (ActionAvailability::canSendSongsToTarget (true, songs));
    EXPECT_FALSE (ActionAvailability::canSendSongsToTarget (false, songs));
    EXPECT_FALSE (ActionAvailability::canSendSongsToTarget (true, {}));
    EXPECT_TRUE (ActionAvailability::hasSongs (songs));
    EXPECT_FALSE (ActionAvailability::hasSongs ({}));
}

// The suite's name ends in DeathTest, which makes GoogleTest run it before the ordinary suites.
TEST (ActionAvailabilityDeathTest, WithoutTheStemQueryTheNameIsGiven)
{
    // A fresh process (threadsafe death tests) has not bound the stem query yet.
    EXPECT_DEATH (
        {
            uitest::CountingResolver resolver;
            resolver.hide ("mixClip_areStemsAvailable");
            editing::MixEditorState editor (mix);
            editing::MixClipboard clipboard;
            editor.setSelection ({ EditItem::ofClip (clip) });
            ActionAvailability availability (editor, clipboard, project);
            availability.isAvailable (Intent::copyStem);
            std::_Exit (3);
        },
        "Mixwell: engine function not found: mixClip_areStemsAvailable");
}
} // namespace
