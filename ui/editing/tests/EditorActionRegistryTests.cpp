/*
 * Checks the route from a key press to an engine call: the registry binds its shortcuts on a map,
 * the map dispatches a key event to an action, and the action runs if it is available at that
 * moment. A dispatch that returns false means the key was not used and is left to others. The
 * tests watch the calls, undo names and counts in the fake engine, and change the selection or the
 * fake's answers between presses to switch actions on and off.
 */
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/kit/ShortcutMap.h"
#include "ui/testing/FakeEngine.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
using editing::EditItem;
using editing::EditorIntent;
using uitest::FakeEngine;

const auto mix = bridge::Handle<MixHandle> (reinterpret_cast<MixHandle> (std::uintptr_t (0x1000)));
const auto project = bridge::Handle<ProjectHandle> (reinterpret_cast<ProjectHandle> (std::uintptr_t (0x2000)));
constexpr std::uintptr_t clipAddress = 0x100;
constexpr std::uintptr_t transitionAddress = 0x300;

QKeyEvent press (int key, Qt::KeyboardModifiers modifiers, const QString& text = {}, bool repeat = false)
{
    return QKeyEvent (QEvent::KeyPress, key, modifiers, text, repeat);
}

// One clip on lane 0 from beat 8 to 16; the editor's keys bound on a map.
class EditorActionRegistryTest : public ::testing::Test
{
protected:
    // GoogleTest constructs the fixture's members before it calls SetUp, so the editor and the
    // registry exist before these answers are scripted. The tests therefore rely on the mix being
    // asked again later.
    void SetUp() override
    {
        auto& fake = FakeEngine::instance();
        fake.reset();
        fake.setInt ("mix_numLanes", 1);
        fake.setInt ("mix_nrOfClips", 1);
        fake.setPointerFor ("mix_clip", 0, reinterpret_cast<void*> (clipAddress));
        fake.setRecord ("mixClip_rangeOnMixInBeats", ::TimeRange { 8.0, 16.0 }, clipAddress);
        // This transition is not in the mix's own list; a test reaches it by selecting a handle
        // with this address.
        fake.setRecord ("mixClipTransition_rangeOnMix", ::TimeRange { 4.0, 12.0 }, transitionAddress);
        registry.bindShortcuts (keys);
    }
    void TearDown() override { FakeEngine::instance().reset(); }

    // Declaration order matters: the registry is built from the editor and the clipboard, so both
    // must come before it, and members are destroyed in reverse order.
    editing::MixEditorState editor { mix };
    editing::MixClipboard clipboard;
    editing::EditorActionRegistry registry { editor, clipboard, project };
    kit::ShortcutMap keys;
};

TEST_F (EditorActionRegistryTest, CtrlEInsideAClipSplitsAtEveryPressAndRepeatButNotOnItsStart)
{
    auto& fake = FakeEngine::instance();
    editor.setRangeSelection (0, 9.0);
    // A press, its auto-repeat, the same with Caps Lock on (the letter's text capital) and with
    // the keypad flag: each is Ctrl+E.
    const QKeyEvent presses[] = { press (Qt::Key_E, Qt::ControlModifier, "e"), press (Qt::Key_E, Qt::ControlModifier, "e", true),
                                  press (Qt::Key_E, Qt::ControlModifier, "E"),
                                  press (Qt::Key_E, Qt::ControlModifier | Qt::KeypadModifier, "E", true) };
    int splits = 0;
    for (const auto& event : presses)
    {
        EXPECT_TRUE (keys.dispatch (event));
        // The count rises by exactly one with each press, so a press that split twice or not at
        // all would fail here.
        EXPECT_EQ (fake.callCount ("mix_splitClip"), ++splits);
        EXPECT_EQ (fake.lastTextArgument ("mix_beginNewTransaction"), "Split clip");
        // Puts the selection back on beat 9, inside the clip 8..16, so that each press starts from
        // the same state whatever the split did to it.
        editor.setRangeSelection (0, 9.0);
    }

    // On the clip's start no split is offered: the key does nothing and is left to others.
    editor.setRangeSelection (0, 8.0);
    // Counted before the refused press, to show that it does not even open an undo step, which
    // would otherwise leave an empty entry.
    const int transactions = fake.callCount ("mix_beginNewTransaction");
    EXPECT_FALSE (keys.dispatch (press (Qt::Key_E, Qt::ControlModifier, "e")));
    EXPECT_FALSE (registry.invoke (EditorIntent::split));
    EXPECT_EQ (fake.callCount ("mix_splitClip"), splits);
    EXPECT_EQ (fake.callCount ("mix_beginNewTransaction"), transactions);
    // Ctrl+Alt+E is another combination.
    editor.setRangeSelection (0, 9.0);
    EXPECT_FALSE (keys.dispatch (press (Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, "e")));
}

TEST_F (EditorActionRegistryTest, EachPressAsksAvailabilityAfresh)
{
    auto& fake = FakeEngine::instance();
    const auto undoKey = press (Qt::Key_Z, Qt::ControlModifier, "z");
    const auto redoKey = press (Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Z");

    // The fake has no answer scripted for mix_canUndo yet, and undo then counts as unavailable.
    EXPECT_FALSE (keys.dispatch (undoKey));
    fake.setInt ("mix_canUndo", 1);
    EXPECT_TRUE (keys.dispatch (undoKey));
    EXPECT_TRUE (keys.dispatch (undoKey));
    EXPECT_EQ (fake.callCount ("mix_undo"), 2);
    // One question for each of the three presses so far, the refused one included: the answer is
    // not kept from one press to the next.
    EXPECT_EQ (fake.callCount ("mix_canUndo"), 3);
    fake.setInt ("mix_canUndo", 0);
    EXPECT_FALSE (keys.dispatch (undoKey));
    EXPECT_EQ (fake.callCount ("mix_undo"), 2);

    // Shift alone separates redo from undo on the same key, and each asks the engine its own
    // question.
    EXPECT_FALSE (keys.dispatch (redoKey));
    fake.setInt ("mix_canRedo", 1);
    EXPECT_TRUE (keys.dispatch (redoKey));
    EXPECT_EQ (fake.callCount ("mix_redo"), 1);
}

TEST_F (EditorActionRegistryTest, DigitKeysCarryTheirOptionAndUnboundIntentsNeverRun)
{
    auto& fake = FakeEngine::instance();
    // Ctrl+2 with a transition selected and no range: 32 beats from the transition's start.
    editor.setSelection ({ EditItem::ofClipTransition (bridge::Handle<MixClipTransitionHandle> (
        reinterpret_cast<MixClipTransitionHandle> (transitionAddress))) });
    // The digit's option is a length of 32 beats. The transition covers 4..12, so its start stays
    // at 4 and its end becomes 4 + 32 = 36.
    EXPECT_TRUE (keys.dispatch (press (Qt::Key_2, Qt::ControlModifier, "2")));
    // Must hold before the loop below, which would pass without comparing anything if the call had
    // never been made.
    ASSERT_EQ (fake.callCount ("mixClipTransition_setRangeOnMix"), 1);
    for (const auto& call : fake.calls())
    {
        if (call.starts_with ("mixClipTransition_setRangeOnMix"))
        {
            EXPECT_EQ (call, "mixClipTransition_setRangeOnMix(0x300, 4, 36)");
        }
    }
    EXPECT_EQ (fake.lastTextArgument ("mix_beginNewTransaction"), "Set transition length");

    int bound = 0;
    for (const auto intent : editing::allEditorIntents)
        bound += registry.action (intent).isBound() ? 1 : 0;
    // An exact count, so binding or unbinding an intent in the registry means changing this number
    // as well.
    EXPECT_EQ (bound, 19);
    // An unbound intent can still be passed in: the registry reports it as unavailable and invoke
    // returns false.
    for (const auto intent : { EditorIntent::newMix, EditorIntent::placeAtPendingTarget, EditorIntent::closeMixTab,
                               EditorIntent::focusLibrarySearch })
    {
        EXPECT_FALSE (registry.action (intent).isBound());
        EXPECT_FALSE (registry.isAvailable (intent));
        EXPECT_FALSE (registry.invoke (intent));
    }
    // With no shortcut on the map for this combination, the event is not consumed.
    EXPECT_FALSE (keys.dispatch (press (Qt::Key_T, Qt::ControlModifier, "t")));
}
} // namespace
