/*
 * Runs the mix editor's toolbar and its keyboard actions against the real engine. Every test
 * starts from one clip in a new project and acts through a button, the gain fader, a shortcut or a
 * move operation, then reads the engine's state, its undo names or the toolbar's icon colours. The
 * editor state, the action registry and the toolbar are built in that order over the same mix,
 * each from the ones before. The playback test also needs something to pull audio, so it runs a
 * device thread of its own where the machine has no audio device.
 */
#include "engine/capi/EngineLifecycle.h"
#include "engine/mix/Mix.h"
#include "tests/real/EngineFixture.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineData.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/LaneCommands.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/MoveOperation.h"
#include "ui/editing/TransactionScope.h"
#include "ui/editor/MixEditorToolbar.h"
#include "ui/editor/MixGainField.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/ShortcutMap.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace
{
using editing::EditItem;

// Sends the event at half the widget's height, so a test gives only x. The left button counts as
// held unless the caller says otherwise, which a release has to do.
void mouse (QWidget& widget, QEvent::Type type, double x, Qt::MouseButtons buttons = Qt::LeftButton)
{
    uitest::sendMouse (widget, type, QPointF (x, widget.height() / 2.0), buttons);
}

QColor iconColourOf (const kit::AppButton& button)
{
    return button.options().colours->icon;
}

// A project of four lanes with one clip on lane 0 from beat 4 to 12, its editor, the editor's
// actions and the toolbar over them.
class ToolbarReal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (realtests::EngineFixture::instance().startedBridge(), nullptr);
        // The clip is cut from the library's song 0, so an empty library is filled from disk
        // first, and the fixture fails if it still holds none.
        if (MIXWELL_ENGINE (musicLibrary_numberOfSongs)() == 0)
            bridge::loadEngineDataFromDisk();
        ASSERT_GE (MIXWELL_ENGINE (musicLibrary_numberOfSongs)(), 1);
        project = MIXWELL_ENGINE (mixProjectLibrary_createNewProject) ("Toolbar");
        mix = MIXWELL_ENGINE (mixProject_loadMix) (project);
        ASSERT_FALSE (mix.isNull());
        while (MIXWELL_ENGINE (mix_numLanes) (mix) < 4)
            MIXWELL_ENGINE (mix_addNewLane) (mix);
        // Gives the song a named step of its own. The gain test relies on this: its second undo
        // has to take the song and nothing else.
        editing::beginEditTransaction (mix, QStringLiteral ("Added new song"));
        // The span is a start and a length, 4 + 8, which puts the clip's end at beat 12.
        clip = MIXWELL_ENGINE (mix_cueSong) (mix, MIXWELL_ENGINE (musicLibrary_songInfo) (0), TimeSpan { 4.0, 8.0 }, 0);
        ASSERT_FALSE (clip.isNull());
        editor.emplace (mix);
        editor->refreshSongs();
        registry.emplace (*editor, clipboard, project);
        toolbar = std::make_unique<editor::MixEditorToolbar> (
            editor::MixEditorToolbar::Inputs { *editor, project, &*registry, nullptr, host, {} });
        toolbar->resize (1000, 48);
    }

    // The reverse of the building order: the toolbar points into the registry and was given the
    // editor, so it has to go first.
    void TearDown() override
    {
        toolbar.reset();
        registry.reset();
        editor.reset();
    }

    bridge::Handle<ProjectHandle> project;
    bridge::Handle<MixHandle> mix;
    bridge::Handle<MixClipHandle> clip;
    editing::MixClipboard clipboard;
    uitest::FakeMenuHost host;
    std::optional<editing::MixEditorState> editor;
    std::optional<editing::EditorActionRegistry> registry;
    std::unique_ptr<editor::MixEditorToolbar> toolbar;
};

// The mix tells the toolbar of the move; its undo turns light, and the buttons take the move
// back and forth.
TEST_F (ToolbarReal, UndoAndRedoFollowAClipMove)
{
    const auto before = realtests::stateTreeOf (mix);
    // The clip is taken at beat 6 on lane 0 and led to beat 22 on lane 2, which is 16 beats later
    // and two lanes down. Nothing is checked until apply().
    editing::MoveOperation move (*editor, { EditItem::ofClip (clip) }, editor->songsByLane(), 0, EditItem::ofClip (clip), 6.0);
    move.updateTarget (2, 22.0);
    move.apply();
    EXPECT_EQ (realtests::lastUndoName (mix), "Move items");
    const auto after = realtests::stateTreeOf (mix);
    ASSERT_NE (after, before);
    // The toolbar hears of the move through a notice from the mix, which need not have arrived
    // when apply() returns; hence the wait.
    EXPECT_TRUE (uitest::UiTestApp::waitUntil (
        [&] { return iconColourOf (toolbar->undoButton()) == editor::MixEditorToolbar::historyColour; }))
        << "the mix's notice lights undo";
    EXPECT_EQ (iconColourOf (toolbar->redoButton()), editor::MixEditorToolbar::noHistoryColour);

    uitest::clickCentre (toolbar->undoButton());
    EXPECT_EQ (realtests::stateTreeOf (mix), before);
    EXPECT_EQ (iconColourOf (toolbar->redoButton()), editor::MixEditorToolbar::historyColour);
    uitest::clickCentre (toolbar->redoButton());
    EXPECT_EQ (realtests::stateTreeOf (mix), after);
}

// A drag of the gain is one step of its own: undone alone, it leaves the song, and undoing the
// song then takes only the song.
TEST_F (ToolbarReal, AGainDragIsOneStepUndoneAlone)
{
    const double gainBefore = MIXWELL_ENGINE (mix_gaindB) (mix);
    auto& fader = toolbar->gainField().fader();
    mouse (fader, QEvent::MouseButtonPress, 89);
    mouse (fader, QEvent::MouseMove, 120);
    mouse (fader, QEvent::MouseMove, 140);
    mouse (fader, QEvent::MouseButtonRelease, 140, Qt::NoButton);
    const double dragged = MIXWELL_ENGINE (mix_gaindB) (mix);
    // The fader's 178 px span 72 dB from −60 up, so x 140 gives 56.63 − 60, about −3.37 dB. The
    // press at 89 is the middle, −24 dB, and the last move decides the value.
    EXPECT_NEAR (dragged, 140.0 * 72.0 / 178.0 - 60.0, 1e-3);

    editing::undo (mix);
    EXPECT_NEAR (MIXWELL_ENGINE (mix_gaindB) (mix), gainBefore, 1e-6) << "the whole drag undone at once";
    EXPECT_EQ (bridge::clipCountOf (mix), 1) << "the song stays";
    editing::undo (mix);
    EXPECT_EQ (bridge::clipCountOf (mix), 0);
    // Redo runs forward in the order of the edits: the first brings back the song, the second the
    // dragged gain.
    editing::redo (mix);
    editing::redo (mix);
    EXPECT_NEAR (MIXWELL_ENGINE (mix_gaindB) (mix), dragged, 1e-6);
}

TEST_F (ToolbarReal, DeleteRemovesTheSelectedClip)
{
    // A bare window is enough to take the keys: the shortcuts are bound through the registry and
    // attached to it, and the toolbar plays no part.
    QWidget window;
    kit::ShortcutMap keys;
    registry->bindAppShortcuts (keys);
    keys.attachTo (window);
    editor->setSelection ({ EditItem::ofClip (clip) });
    QKeyEvent press (QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // sendEvent returns only after the key has been handled, so the clip count can be read at
    // once.
    QCoreApplication::sendEvent (&window, &press);
    EXPECT_EQ (bridge::clipCountOf (mix), 0);
    EXPECT_EQ (realtests::lastUndoName (mix), "Remove clip");
}

TEST_F (ToolbarReal, SpacePlaysAndStops)
{
    auto* engine = kelvo::capi::currentEngine();
    ASSERT_NE (engine, nullptr);
    // With a device open, its callback already renders the engine, and a second thread rendering
    // beside it would disturb the test.
    if (engine->deviceManager.getCurrentAudioDevice() != nullptr)
        GTEST_SKIP() << "this machine has an audio device, which already renders";
    // Sample rate, largest block and channel count, in JUCE's order. Both players are prepared
    // before the device thread starts, so that it does not render with unprepared ones.
    const juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };
    engine->mixPlayer.prepare (spec);
    engine->songPlayer.prepare (spec);
    realtests::DeviceThread device (*engine);

    QWidget window;
    kit::ShortcutMap keys;
    registry->bindAppShortcuts (keys);
    keys.attachTo (window);
    const auto space = [&window] {
        QKeyEvent press (QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral (" "));
        QCoreApplication::sendEvent (&window, &press);
    };
    space();
    // Playing is waited for, not read at once, as the change need not be complete when the key
    // event returns. The second press must come after it, or it would not be a stop.
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([] { return MIXWELL_ENGINE (mixPlayer_isPlaying)(); }));
    space();
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([] { return ! MIXWELL_ENGINE (mixPlayer_isPlaying)(); }));
    device.stop();
}
} // namespace
