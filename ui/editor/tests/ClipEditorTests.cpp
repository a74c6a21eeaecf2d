/*
 * Checks the clip editor by the exact engine calls an action leaves behind, in order, and by the
 * state its controls then show. The usual path is to script the clip's values, open the editor,
 * empty the log with a reset and another SetUp, act, and compare editCalls() with the expected
 * list. SetUp puts its own defaults back, so a value that differs from them has to be scripted
 * again after that step. Where the engine should report a changed flag, the test scripts the flag
 * and calls refresh(). The remaining tests cover BPM formatting, painted colours and a missing
 * engine function.
 */
#include "ui/editor/ClipEditor.h"
#include "ui/editor/DoneButton.h"
#include "ui/editor/MasterTempoToggle.h"
#include "ui/editor/PitchOffsetControl.h"
#include "ui/editor/SongMiniature.h"
#include "ui/kit/marks/SyncFreeSwitch.h"
#include "ui/editor/tests/ClipEditorFixture.h"
#include "ui/kit/TempoField.h"
#include "ui/testing/CountingResolver.h"
#include "ui/testing/UiTestApp.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace
{
using cliptest::callsOf;
using cliptest::editorClip;
using uitest::FakeEngine;

// The engine functions that count as edits. Calls to others, such as the tempo query, are left out
// of editCalls(), so an edit function missing from this list would go unnoticed by the exact
// comparisons below.
const std::vector<std::string_view> gridCalls { "beatMap_changeBpm", "beatMap_setGridOriginSecs", "mixClip_saveLocalPropertiesToClip",
                                                "mixClip_setBoundsInSecsFromBoundsInBeats", "audioClip_signalPhaseSync",
                                                "mixClip_copyLocalPropertiesToSource", "mixClip_copySourcePropertiesToLocal",
                                                "mixClip_setPlayAtOriginalSpeed", "mix_beginNewTransaction",
                                                "mixClip_enableMasterTempo" };

// Filters the log in call order. Because the bracket is part of the match, an entry can match one
// name at most and is never listed twice.
std::vector<std::string> editCalls()
{
    std::vector<std::string> out;
    for (const auto& call : FakeEngine::instance().calls())
        for (const auto name : gridCalls)
            if (call.rfind (std::string (name) + "(", 0) == 0)
                out.push_back (call);
    return out;
}

// Takes a plain point so that callers can write { 12, 12 }, which the optional parameter of
// cliptest::click would not accept.
void clickAt (QWidget& widget, QPointF at)
{
    cliptest::click (widget, at);
}

class ClipEditorTest : public cliptest::ClipEditorFixture
{
};

TEST (ClipBpm, IsClampedRoundedAndShownWithoutTrailingZeros)
{
    struct Case
    {
        double bpm;
        const char* text;
        double clamped;
    };
    // The limits are 40 and 240, and values are rounded to three decimals: 99.9996 becomes 100,
    // and its text loses the zeros as well.
    for (const Case& c : { Case { 128.0, "128", 128.0 }, Case { 127.5, "127.5", 127.5 }, Case { 300.0, "240", 240.0 },
                           Case { 12.0, "40", 40.0 }, Case { 127.12345, "127.123", 127.123 }, Case { 99.9996, "100", 100.0 } })
    {
        EXPECT_EQ (editor::bpmText (c.bpm).toStdString(), c.text) << c.bpm;
        EXPECT_DOUBLE_EQ (editor::clampClipBpm (c.bpm), c.clamped) << c.bpm;
    }
}

TEST_F (ClipEditorTest, TheDoublingButtonHalvesFromOneHundredAndDoublesBelow)
{
    struct Case
    {
        double bpm;
        const char* label;
        const char* written;
    };
    // With the switch at 100, a BPM within 40 to 240 stays within it: halving gives 50 to 120,
    // doubling gives 80 to just under 200.
    for (const Case& c : { Case { 100.0, "/2", "beatMap_changeBpm(0x7200, 50)" }, Case { 99.9, "x2", "beatMap_changeBpm(0x7200, 199.8)" } })
    {
        FakeEngine::instance().setRealFor ("beatMap_bpm", editorClip, c.bpm);
        auto& view = open();
        EXPECT_EQ (view.tempoField().doublingText().toStdString(), c.label);
        FakeEngine::instance().reset();
        SetUp();
        // SetUp has put the BPM back to 128, so the case's value is scripted again before the
        // click; halving 128 would write 64 instead of 50.
        FakeEngine::instance().setRealFor ("beatMap_bpm", editorClip, c.bpm);
        clickAt (view.tempoField(), view.tempoField().buttonRect().center());
        EXPECT_EQ (editCalls(), (std::vector<std::string> { c.written, "mixClip_saveLocalPropertiesToClip(0x7200)",
                                                            "mixClip_setBoundsInSecsFromBoundsInBeats(0x7200, 0)",
                                                            "audioClip_signalPhaseSync(0x7300)" }))
            << c.bpm;
    }
}

TEST_F (ClipEditorTest, ATypedBpmLeftUnsubmittedWaitsForDone)
{
    auto& view = open();
    QWidget window;
    // The editor needs a real, active window around it here, since keyboard focus has to move from
    // its text field to another widget.
    view.setParent (&window);
    window.resize (900, 300);
    window.show();
    window.activateWindow();
    auto* elsewhere = new QLineEdit (&window);
    elsewhere->move (0, 280);
    elsewhere->show();

    clickAt (view.tempoField(), view.tempoField().valueRect().center());
    ASSERT_TRUE (view.editing().get());
    // Focus may arrive only after events are processed, so the test waits for it; without focus in
    // the field there would be nothing to leave below.
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return view.tempoField().textField().hasFocus(); }));
    FakeEngine::instance().reset();
    SetUp();
    view.tempoField().textField().setText ("126.5");
    elsewhere->setFocus();
    // Leaving the field only stores the typed number as pending. The engine hears of it in
    // saveToClip(), which writes the BPM first and then saves the clip.
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return view.pendingBpm().has_value(); }));
    EXPECT_TRUE (editCalls().empty()) << "nothing is applied when the field is left";

    view.saveToClip();
    EXPECT_EQ (editCalls(), (std::vector<std::string> { "beatMap_changeBpm(0x7200, 126.5)", "mixClip_saveLocalPropertiesToClip(0x7200)" }));
    EXPECT_FALSE (view.editing().get());
    // The fixture's unique_ptr owns the editor, while a QWidget deletes its children when
    // destroyed. Detaching it here keeps the window from deleting it a first time before TearDown
    // does.
    view.setParent (nullptr);
}

TEST_F (ClipEditorTest, CancelPutsBackTheOriginAndBpmOfWhenEditingBegan)
{
    FakeEngine::instance().setRealFor ("beatMap_gridOriginSecs", editorClip, 0.25);
    FakeEngine::instance().setRealFor ("beatMap_bpm", editorClip, 124.0);
    auto& view = open();
    // Tapping the value begins editing, and the origin 0.25 and BPM 124 scripted above are what
    // cancelling has to restore.
    view.bpmValueTapped();
    // 131 stays pending and never reaches the engine: the two drags write 127 and 127.123, and
    // cancelling drops it.
    view.bpmLeft (131.0);
    view.bpmDragged (127.4, false);
    view.bpmDragged (127.12345, true);
    EXPECT_EQ (callsOf ({ "beatMap_changeBpm" }),
               (std::vector<std::string> { "beatMap_changeBpm(0x7200, 127)", "beatMap_changeBpm(0x7200, 127.123)" }))
        << "a drag gives whole BPMs, with Ctrl three decimals";

    FakeEngine::instance().reset();
    // This puts the engine's BPM back to 128, so the 124 expected below can only come from what
    // the editor remembered when editing began, not from a fresh read.
    SetUp();
    view.cancelEditing();
    EXPECT_EQ (editCalls(), (std::vector<std::string> { "beatMap_setGridOriginSecs(0x7200, 0.25)", "beatMap_changeBpm(0x7200, 124)",
                                                        "mixClip_saveLocalPropertiesToClip(0x7200)",
                                                        "mixClip_setBoundsInSecsFromBoundsInBeats(0x7200, 0)",
                                                        "audioClip_signalPhaseSync(0x7300)" }));
    EXPECT_FALSE (view.pendingBpm().has_value()) << "the typed BPM is discarded";
}

TEST_F (ClipEditorTest, SyncToFreeTakesTheMixTempoAtTheClipsStartInAStepOfItsOwn)
{
    FakeEngine::instance().setReal ("mixTimeline_tempoAtBeat", 126.5);
    auto& view = open();
    EXPECT_TRUE (view.syncFreeSwitch().isSyncOn());
    EXPECT_FALSE (view.isTempoFieldDisabled());
    FakeEngine::instance().reset();
    SetUp();
    // Scripted again after the reset, as the tap has to find 126.5 when it asks for the mix tempo.
    FakeEngine::instance().setReal ("mixTimeline_tempoAtBeat", 126.5);
    view.syncFreeTapped();
    // The transaction comes first, so that the mode change and the BPM that goes with it fall into
    // one undo step.
    EXPECT_EQ (editCalls(), (std::vector<std::string> { "mix_beginNewTransaction(0x7000, )", "mixClip_setPlayAtOriginalSpeed(0x7200, 1)",
                                                        "beatMap_changeBpm(0x7200, 126.5)", "mixClip_saveLocalPropertiesToClip(0x7200)",
                                                        "mixClip_setBoundsInSecsFromBoundsInBeats(0x7200, 0)",
                                                        "audioClip_signalPhaseSync(0x7300)" }));
    // The tempo is asked for at beat 64, the clip's start on the mix, and not at 16, where its
    // bounds in the song begin.
    EXPECT_EQ (callsOf ({ "mixTimeline_tempoAtBeat" }), (std::vector<std::string> { "mixTimeline_tempoAtBeat(0x7000, 64)" }));

    // The flag is scripted by hand and refresh() makes the editor show it: the field is disabled
    // and the switch leaves SYNC.
    FakeEngine::instance().setIntFor ("mixClip_playAtOriginalSpeedEnabled", editorClip, 1);
    view.refresh();
    EXPECT_TRUE (view.isTempoFieldDisabled()) << "FREE shows the field at 33 %";
    EXPECT_FALSE (view.syncFreeSwitch().isSyncOn());

    FakeEngine::instance().reset();
    SetUp();
    FakeEngine::instance().setIntFor ("mixClip_playAtOriginalSpeedEnabled", editorClip, 1);
    view.syncFreeTapped();
    // Going back to SYNC writes no BPM of its own; the clip takes the song's properties again
    // through the copy from source to local.
    EXPECT_EQ (editCalls(), (std::vector<std::string> { "mix_beginNewTransaction(0x7000, )", "mixClip_setPlayAtOriginalSpeed(0x7200, 0)",
                                                        "mixClip_copySourcePropertiesToLocal(0x7200)",
                                                        "mixClip_saveLocalPropertiesToClip(0x7200)",
                                                        "mixClip_setBoundsInSecsFromBoundsInBeats(0x7200, 0)",
                                                        "audioClip_signalPhaseSync(0x7300)" }));
}

TEST_F (ClipEditorTest, MasterTempoTogglesInItsOwnStepAndOffDisablesThePitch)
{
    auto& view = open();
    EXPECT_FALSE (view.isPitchOffsetDisabled());
    FakeEngine::instance().reset();
    SetUp();
    // SetUp scripts master tempo as on, so the click has to write 0, in a transaction of its own.
    clickAt (view.masterTempoToggle(), { 12, 12 });
    EXPECT_EQ (editCalls(), (std::vector<std::string> { "mix_beginNewTransaction(0x7000, )", "mixClip_enableMasterTempo(0x7200, 0)" }));

    FakeEngine::instance().setIntFor ("mixClip_masterTempoEnabled", editorClip, 0);
    view.refresh();
    EXPECT_TRUE (view.isPitchOffsetDisabled());
    EXPECT_FALSE (view.masterTempoToggle().isOn());
}

TEST_F (ClipEditorTest, TheDoneMenuSavesToMusicThenTellsTheOwnerOrResets)
{
    int told = 0;
    auto& view = open ([&] { ++told; });
    view.bpmValueTapped();
    // Clicks are not hit-tested, so the child under the menu part's centre is looked up first and
    // clicked directly.
    QWidget* menuPart = view.doneButton().childAt (view.doneButton().menuPart().center());
    ASSERT_NE (menuPart, nullptr);
    clickAt (*menuPart, { 4, 4 });
    ASSERT_EQ (menus.openCount(), 1);
    const auto& menu = menus.last().menu;
    ASSERT_NE (menu.find ("Reset"), nullptr);
    EXPECT_EQ (menu.find ("Reset")->textColour, QColor (0xE7, 0x35, 0x50));
    EXPECT_EQ (menu.find ("Save to Clip (default)")->leadingIcon, "assets/icons/clip.svg");
    EXPECT_EQ (menu.find ("Save to Music")->iconSize, QSize (20, 20));
    EXPECT_EQ (view.doneButton().menu().toolTip(), "Save beat grid and BPM");

    FakeEngine::instance().reset();
    SetUp();
    // Runs at the moment of the save and proves the order: the owner's callback has not fired by
    // then, while told is 1 once choose() returns.
    FakeEngine::instance().onCall ("mixClip_saveLocalPropertiesToClip", [&] { EXPECT_EQ (told, 0) << "the owner is told last"; });
    EXPECT_TRUE (menu.choose (QStringLiteral ("Save to Music")));
    EXPECT_EQ (editCalls(), (std::vector<std::string> { "mixClip_copyLocalPropertiesToSource(0x7200)", "mixClip_saveLocalPropertiesToClip(0x7200)" }));
    EXPECT_EQ (told, 1);
    EXPECT_FALSE (view.editing().get());

    view.bpmValueTapped();
    // The reset also has to come before the next save: told is 1 by now, and the hook above
    // expects 0.
    FakeEngine::instance().reset();
    SetUp();
    view.resetToSong();
    // Resetting passes 1 as the last argument of the bounds call, where the tempo edits and
    // cancelling pass 0, and it signals no phase sync.
    EXPECT_EQ (editCalls(), (std::vector<std::string> { "mixClip_copySourcePropertiesToLocal(0x7200)", "mixClip_saveLocalPropertiesToClip(0x7200)",
                                                        "mixClip_setBoundsInSecsFromBoundsInBeats(0x7200, 1)" }));
}

TEST_F (ClipEditorTest, EditingSwapsTheKeyAndPitchForDoneAndCancel)
{
    auto& view = open();
    view.resize (1000, 300);
    // isVisible() is true only when the ancestors are shown too, so the visibility checks below
    // depend on this.
    view.show();
    // The miniature takes the bar's rest, 4 px below its 32 px row's top and 5 above its bottom.
    const QRect miniature (view.miniature().mapTo (&view, QPoint (0, 0)), view.miniature().size());
    // The row starts 8 px down, so the miniature's top is at 12 and its height is 23.
    EXPECT_EQ (miniature.top(), 8 + 4);
    EXPECT_EQ (miniature.height(), 32 - 4 - 5);
    // QRect::right() is the last column inside the rectangle, hence the extra 1: a 16 px margin in
    // a 1000 px width gives 983.
    EXPECT_EQ (miniature.right(), 1000 - 16 - 1);
    EXPECT_TRUE (view.pitchOffset().isVisible());
    EXPECT_FALSE (view.doneButton().isVisible());
    view.bpmValueTapped();
    EXPECT_FALSE (view.pitchOffset().isVisible());
    EXPECT_TRUE (view.doneButton().isVisible());
    EXPECT_TRUE (view.cancelButton().isVisible());
    clickAt (view.cancelButton(), { 5, 5 });
    EXPECT_FALSE (view.editing().get());
    EXPECT_TRUE (view.pitchOffset().isVisible());
}

TEST (ClipEditorLook, TheMasterTempoDotAndTheDoneFace)
{
    editor::MasterTempoToggle toggle (true, {});
    EXPECT_TRUE (uitest::pixelIs (uitest::UiTestApp::render (toggle, { 24, 24 }), 12, 12, QColor (0xA0, 0xB6, 0xC0)));
    toggle.setOn (false);
    EXPECT_TRUE (uitest::pixelIs (uitest::UiTestApp::render (toggle, { 24, 24 }), 12, 12, QColor (0x13, 0x15, 0x17)));
    EXPECT_EQ (editor::MasterTempoToggle::toolTipText().toStdString(),
               "Enables/disables master tempo. \n\nWhen master tempo is on (default) the clip is time-stretched.\n\n"
               "When master tempo is off, the clip is repitched.");

    uitest::FakeMenuHost menus;
    editor::DoneButton done ({}, menus);
    uitest::UiTestApp::render (done, done.sizeHint());
    // The leave event makes sure the button starts out not hovered, so the first colour is the one
    // at rest and the second differs through the enter event alone.
    QEvent leave (QEvent::Leave);
    QApplication::sendEvent (&done, &leave);
    EXPECT_TRUE (uitest::pixelIs (done.grab().toImage(), 4, 3, QColor (0xE3, 0xE8, 0xEA)));
    QEnterEvent enter (QPointF (4, 4), QPointF (4, 4), done.mapToGlobal (QPointF (4, 4)));
    QApplication::sendEvent (&done, &enter);
    EXPECT_TRUE (done.isHovered());
    EXPECT_TRUE (uitest::pixelIs (done.grab().toImage(), 4, 3, QColor (0xCA, 0xD4, 0xD7)));
}

TEST_F (ClipEditorTest, WithoutThePitchOffsetFunctionTheEditorNamesIt)
{
    // The statement runs in a child process, so hiding the function does not affect the other
    // tests. If open() returned, the exit with code 3 would end the child without the message, and
    // the test would fail on the missing text.
    EXPECT_DEATH (
        {
            uitest::CountingResolver resolver;
            resolver.hide ("mixClip_pitchOffset");
            open();
            std::_Exit (3);
        },
        "Mixwell: engine function not found: mixClip_pitchOffset");
}
} // namespace
