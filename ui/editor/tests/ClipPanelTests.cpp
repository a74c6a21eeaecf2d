/*
 * Runs a real ClipPanel against FakeEngine: tests script the engine's answers, build the panel,
 * act on it and read back the logged engine calls or the widget's state. In those logs 0x7000 is
 * the mix and 0x7200 the clip. The fixture supplies a playable clip and an uncollapsed panel, and
 * tests depart from that before or after construction. Together they cover what shows below the
 * header, that the controls reach the engine, and that the panel drops a clip once it has left the
 * mix.
 */
#include "ui/bridge/PreferenceFlag.h"
#include "ui/editor/ClipEditor.h"
#include "ui/editor/ClipPanel.h"
#include "ui/editor/ClipTrimControl.h"
#include "ui/editor/tests/ClipEditorFixture.h"
#include "ui/kit/RotaryKnob.h"
#include "ui/kit/SmallIconButton.h"
#include "ui/kit/ToggleIconButton.h"
#include "ui/testing/UiTestApp.h"

#include "toolkit/PreferenceStore.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace
{
using cliptest::callsOf;
using cliptest::click;
using cliptest::editorClip;
using cliptest::editorMix;
using uitest::FakeEngine;

class ClipPanelTest : public cliptest::ClipEditorFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, so the answers below are laid over whatever it puts in
        // place.
        ClipEditorFixture::SetUp();
        FakeEngine::instance().setIntFor ("mixClip_isPlayable", editorClip, 1);
        FakeEngine::instance().setInt ("mix_nrOfClips", 1);
        FakeEngine::instance().setPointerFor ("mix_clip", 0, reinterpret_cast<void*> (editorClip));
        FakeEngine::instance().setText ("songInfo_path", "/music/gone.wav");
    }

    // The services point into the fixture's own members, so the panel must be destroyed before the
    // fixture; as a local of the test body it is.
    std::unique_ptr<editor::ClipPanel> panel()
    {
        editor::ClipPanel::Services services;
        services.editor = { &menus, &pointer, &clock.clock() };
        services.bottomPanelCollapsed = &collapsed;
        return std::make_unique<editor::ClipPanel> (mix(), clip(), editorState, services);
    }

    // The process id keeps test processes running at once from sharing one preference file.
    // Members are initialised in declaration order, so file, store and collapsed must stay in this
    // sequence: each is built from the one before.
    std::filesystem::path file = std::filesystem::temp_directory_path() / ("mixwell-clip-panel-" + std::to_string (::getpid()) + ".json");
    // Removing the file before loading keeps a value left by an earlier run with the same process
    // id from deciding whether the panel starts collapsed.
    std::shared_ptr<toolkit::PreferenceStore> store = [this] {
        std::filesystem::remove (file);
        return toolkit::PreferenceStore::load (file);
    }();
    bridge::PreferenceFlag collapsed { *store, "mixEditorBottomPanelCollapsed" };
};

TEST_F (ClipPanelTest, AMissingFileShowsTheWarningAndItsPathAndTheControlsStillWork)
{
    // Overrides the playable answer from SetUp, and has to come before panel() because the test
    // never calls refresh().
    FakeEngine::instance().setIntFor ("mixClip_isPlayable", editorClip, 0);
    auto view = panel();
    const QImage image = uitest::UiTestApp::render (*view, { 900, 300 });
    EXPECT_TRUE (view->showsWarning());
    EXPECT_EQ (view->clipEditor(), nullptr);
    ASSERT_NE (view->missingMessage(), nullptr);
    EXPECT_EQ (view->missingMessage()->text(), editor::ClipPanel::missingFileText ("/music/gone.wav"));
    EXPECT_TRUE (view->missingMessage()->text().startsWith ("Audio file couldn't be found: /music/gone.wav\n\n"));
    EXPECT_EQ (view->label().palette().color (QPalette::WindowText), QColor (0xFF, 0xFA, 0xEB));
    EXPECT_TRUE (uitest::pixelIs (image, 16 + 6, 24, QColor (0xFD, 0xE1, 0x8A))) << "the octagon, centred in its box";

    click (view->autoGainToggle());
    EXPECT_EQ (callsOf ({ "mixClip_setAutoGainEnabled" }), (std::vector<std::string> { "mixClip_setAutoGainEnabled(0x7200, 1)" }));
    view->trimControl().knob().turnTo (2.0);
    EXPECT_EQ (FakeEngine::instance().callCount ("mixClip_changeGaindB"), 1);
    // Only the last transaction is compared, so one opened by the auto gain click does not matter
    // here. The empty second argument means the knob's step carries no name.
    EXPECT_EQ (callsOf ({ "mix_beginNewTransaction" }).back(), "mix_beginNewTransaction(0x7000, )") << "the knob's step is its own";
    click (view->removeButton());
    EXPECT_EQ (callsOf ({ "mix_removeClip" }), (std::vector<std::string> { "mix_removeClip(0x7000, 0x7200, 0, 1)" }));
}

TEST_F (ClipPanelTest, APlayableClipShowsTheEditorUnlessThePanelIsCollapsed)
{
    auto view = panel();
    EXPECT_NE (view->clipEditor(), nullptr);
    EXPECT_FALSE (view->showsWarning());
    EXPECT_EQ (view->label().palette().color (QPalette::WindowText), QColor (0xAF, 0xB9, 0xBD));

    // No refresh() follows the write, so the panel has to react to the preference itself, in both
    // directions.
    collapsed.write (true);
    EXPECT_EQ (view->clipEditor(), nullptr) << "collapsed: the header only";
    EXPECT_EQ (view->missingMessage(), nullptr);
    collapsed.write (false);
    EXPECT_NE (view->clipEditor(), nullptr);
}

TEST_F (ClipPanelTest, TheAutoGainToggleShowsTheClipsSwitch)
{
    FakeEngine::instance().setIntFor ("mixClip_autoGainEnabled", editorClip, 1);
    auto view = panel();
    EXPECT_EQ (view->autoGainToggle().shownBackground(), QColor (0x56, 0x72, 0x84));
    EXPECT_EQ (view->autoGainToggle().shownIcon(), QColor (0xF4, 0xF7, 0xF7));
    FakeEngine::instance().setIntFor ("mixClip_autoGainEnabled", editorClip, 0);
    // Changing the fake's answer notifies nobody in this test; refresh() makes the panel read the
    // switch again.
    view->refresh();
    EXPECT_EQ (view->autoGainToggle().shownIcon(), QColor (0x66, 0x75, 0x79));
}

TEST_F (ClipPanelTest, RemovingTheClipIsOneNamedStepAndNothingReachesItAfter)
{
    auto view = panel();
    // The hook empties the mix during the removal call itself, so anything the panel reads
    // afterwards already finds no clips.
    FakeEngine::instance().onCall ("mix_removeClip", [] { FakeEngine::instance().setInt ("mix_nrOfClips", 0); });
    view->removeClip();
    EXPECT_EQ (callsOf ({ "mix_beginNewTransaction", "mix_removeClip" }),
               (std::vector<std::string> { "mix_beginNewTransaction(0x7000, Removed clip)", "mix_removeClip(0x7000, 0x7200, 0, 1)" }));
    EXPECT_EQ (uitest::FakeChangeClosures::instance().registrations (reinterpret_cast<void*> (editorClip)), 0);

    // Marks the end of the log so far. Calls from this index on must not name 0x7200, whether they
    // come from the refresh, the toggle or work left for the next three frames.
    const auto before = FakeEngine::instance().calls().size();
    view->refresh();
    view->toggleAutoGain();
    clock.frames (3);
    const auto calls = FakeEngine::instance().calls();
    for (auto i = before; i < calls.size(); ++i)
        EXPECT_EQ (calls[i].find ("0x7200"), std::string::npos) << calls[i];
}

// The order matters: the clip is selected while it exists, then the mix is emptied, and the prune
// is what leads the panel to let go. Both the handle and the change registration must be gone, not
// just the editor widget.
TEST_F (ClipPanelTest, AClipRemovedElsewhereIsLetGoOnceTheSelectionIsPruned)
{
    editorState.setSelection ({ editing::EditItem::ofClip (clip()) });
    auto view = panel();
    ASSERT_NE (view->clipEditor(), nullptr);
    FakeEngine::instance().setInt ("mix_nrOfClips", 0);
    editorState.pruneSelection();
    EXPECT_FALSE (view->clip());
    EXPECT_EQ (view->clipEditor(), nullptr);
    EXPECT_EQ (uitest::FakeChangeClosures::instance().registrations (reinterpret_cast<void*> (editorClip)), 0);
}
} // namespace
