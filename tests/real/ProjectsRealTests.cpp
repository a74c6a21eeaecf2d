/*
 * Drives project tabs and mix export against the started engine. Tests get projects through the
 * main page or from projectWithSongs(), then act through key presses, the mixes panel or
 * MixExportController, and check both the UI objects and what the engine still holds. Exports run
 * asynchronously: begin() starts one, waitUntil() repeats ended() until the run is over, results
 * are read, and dismiss() clears the controller for the next run. The engine outlives each test,
 * so projects made by projectWithSongs() are unloaded by the test that asked for them.
 */
#include "tests/real/EngineFixture.h"
#include "tests/real/MainPageWindow.h"
#include "toolkit/FrameClock.h"
#include "ui/app/RequestExport.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineData.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/bridge/MixExportController.h"
#include "ui/bridge/MixProjectFunctions.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/SongPlacementCommands.h"
#include "ui/library/MixTabs.h"
#include "ui/library/MixesPanel.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <chrono>
#include <vector>

namespace
{
using bridge::MixExportState;

// A project whose mix holds the library's first song `copies` times.
realtests::FourLaneProject projectWithSongs (const char* name, int copies)
{
    auto made = realtests::newFourLaneProject (name, false);
    // A null mix is handed back as it is, so callers assert on it before use. Zero copies gives
    // the mix without clips that the empty export needs.
    if (made.mix.isNull() || copies == 0)
        return made;
    editing::SongListModel list (made.mix);
    // The parentheses choose the count-and-value constructor: copies = 6 gives six handles to the
    // one song. The song is read at index 0, so the library must hold at least one song when
    // copies is above zero.
    const std::vector songs (static_cast<std::size_t> (copies), bridge::Handle<SongHandle> (MIXWELL_ENGINE (musicLibrary_songInfo) (0).song));
    editing::insertSongs (made.mix, list, 0, songs);
    return made;
}

// Idle counts as ended too, so a wait cannot hang on a run that falls back to idle. It is also
// true before begin(), which is why tests that need a file go on to check for the finished state
// or failed().
bool ended (const bridge::MixExportController& exports)
{
    return exports.state() == MixExportState::finished || exports.state() == MixExportState::idle;
}

// An upper bound, not a delay: waitUntil() returns as soon as its condition holds, and returns
// false when the time is up, which fails the assertion around it.
constexpr auto exportTimeout = std::chrono::seconds (120);

// sendEvent() delivers straight to the widget and returns after it is handled, so callers can
// check the effect on the next line. It does not take ownership, so the event may live on the
// stack.
void pressWithControl (QWidget& target, int key)
{
    for (const auto type : { QEvent::KeyPress, QEvent::KeyRelease })
    {
        QKeyEvent event (type, key, Qt::ControlModifier);
        QCoreApplication::sendEvent (&target, &event);
    }
}
} // namespace

// Ctrl+T opens a new mix on the engine; a song dropped on it is one "Added new song" step, which
// one undo takes back; Ctrl+W closes the tab, and the mix is unloaded after the next frame; the
// mixes panel opens it again in a tab of its own.
TEST (ProjectsReal, ANewMixTakesASongAndIsUnloadedWhenClosedUntilThePanelOpensIt)
{
    auto* engine = realtests::EngineFixture::instance().startedBridge();
    ASSERT_NE (engine, nullptr);
    // The library is shared with the other tests in the process, so it is loaded only if nothing
    // has filled it yet.
    if (MIXWELL_ENGINE (musicLibrary_numberOfSongs)() == 0)
        bridge::loadEngineDataFromDisk();
    ASSERT_GT (MIXWELL_ENGINE (musicLibrary_numberOfSongs)(), 0);
    realtests::MainPageWindow shown (*engine);
    auto* page = shown.page;
    ASSERT_TRUE (page->started());
    auto& tabs = *page->tabs();
    auto& projects = bridge::MixProjectFunctions::shared();

    pressWithControl (*page, Qt::Key_T);
    // One tab is there from the start at index 0, so the new mix is the second tab and becomes the
    // current one.
    ASSERT_EQ (tabs.count(), 2);
    ASSERT_EQ (tabs.current(), 1);
    const auto project = tabs.tabAt (1)->project;
    const auto mix = projects.loadedMix (project);
    ASSERT_FALSE (mix.isNull());

    const bridge::Handle<SongHandle> song (MIXWELL_ENGINE (musicLibrary_songInfo) (0).song);
    editing::addSongAtDrop (*tabs.tabAt (1)->session->editor, song, 0, 0.0);
    EXPECT_EQ (realtests::lastUndoName (mix), "Added new song");
    EXPECT_EQ (bridge::clipsOf (mix).size(), 1u);
    MIXWELL_ENGINE (mix_undo) (mix);
    EXPECT_TRUE (bridge::clipsOf (mix).empty()) << "one undo takes the song out";

    pressWithControl (*page, Qt::Key_W);
    EXPECT_EQ (tabs.count(), 1);
    // This must be read before any waiting: waitUntil() lets frames run, and the next frame is
    // what unloads the mix.
    EXPECT_FALSE (projects.loadedMix (project).isNull()) << "kept until the next frame";
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return projects.loadedMix (project).isNull(); }));

    ASSERT_NE (page->mixesPanel(), nullptr);
    page->mixesPanel()->openProject (project);
    ASSERT_EQ (tabs.count(), 2);
    EXPECT_EQ (tabs.current(), 1);
    // The same project id has to come back, and its mix must be loaded again, since the wait above
    // saw it go.
    EXPECT_EQ (tabs.tabAt (1)->project, project);
    EXPECT_FALSE (projects.loadedMix (project).isNull());
}

// Two exports of one name into one folder: the second writes beside the first, and says where.
TEST (ProjectsReal, ASecondExportOfOneNameWritesANumberedFile)
{
    ASSERT_NE (realtests::EngineFixture::instance().startedBridge(), nullptr);
    const auto made = projectWithSongs ("Exported twice", 1);
    ASSERT_FALSE (made.mix.isNull());
    QTemporaryDir folder;
    ASSERT_TRUE (folder.isValid());
    bridge::MixExportController exports;

    std::vector<QString> written;
    for (int run = 0; run < 2; ++run)
    {
        // Both runs get the same name and folder, so the second finds "New Mix.wav" already there.
        exports.begin (made.mix, "New Mix", folder.path(), "wav", 16, 0);
        ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return ended (exports); }, exportTimeout));
        // ended() would accept idle as well, so a run that never wrote anything is ruled out here.
        ASSERT_EQ (exports.state(), MixExportState::finished);
        EXPECT_FALSE (exports.failed());
        // The path is taken before dismiss() clears the run. It is the controller's own report, so
        // the name checks below also prove that it tells where the file really went.
        written.push_back (exports.outputPath());
        EXPECT_GT (QFileInfo (exports.outputPath()).size(), 44) << "the WAV holds audio";
        exports.dismiss();
    }
    EXPECT_EQ (QFileInfo (written[0]).fileName(), "New Mix.wav");
    // Numbering starts at 2: the first file keeps the plain name and the second gets "(2)" before
    // the extension.
    EXPECT_EQ (QFileInfo (written[1]).fileName(), "New Mix(2).wav");
    EXPECT_TRUE (QFileInfo::exists (written[0])) << "the first file stays";
    MIXWELL_ENGINE (mixProject_unloadMix) (made.project, true);
}

// A mix without clips stops at once unfinished: the run ends, writes nothing, and the next
// export is not ignored.
TEST (ProjectsReal, AMixWithoutClipsEndsWithoutAFile)
{
    ASSERT_NE (realtests::EngineFixture::instance().startedBridge(), nullptr);
    const auto empty = projectWithSongs ("Nothing to export", 0);
    ASSERT_FALSE (empty.mix.isNull());
    QTemporaryDir folder;
    ASSERT_TRUE (folder.isValid());
    bridge::MixExportController exports;

    exports.begin (empty.mix, "Empty", folder.path(), "wav", 16, 0);
    // Nothing is rendered here, so a shorter limit than exportTimeout is enough to show that the
    // run ends.
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return ended (exports); }, std::chrono::seconds (30))) << "not polled for good";
    EXPECT_TRUE (exports.failed());
    EXPECT_FALSE (exports.isPolling());
    // The controller and the engine are checked separately: the one must have stopped polling and
    // the other must have no export thread left.
    EXPECT_FALSE (MIXWELL_ENGINE (kelvo_isMixExportingThreadRunning)());
    EXPECT_TRUE (QDir (folder.path()).entryList (QDir::Files).isEmpty());
    exports.dismiss();

    const auto full = projectWithSongs ("Exported after", 1);
    ASSERT_FALSE (full.mix.isNull());
    // The same controller is used again on purpose: state left over from the failed run would show
    // up here.
    exports.begin (full.mix, "After", folder.path(), "wav", 16, 0);
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return ended (exports); }, exportTimeout));
    EXPECT_FALSE (exports.failed());
    exports.dismiss();
    MIXWELL_ENGINE (mixProject_unloadMix) (empty.project, true);
    MIXWELL_ENGINE (mixProject_unloadMix) (full.project, true);
}

// Closing the exported mix's tab must not unload the mix the run still polls: the file is
// written whole, and the mix goes once the run is back to idle.
TEST (ProjectsReal, ClosingTheTabOfTheExportedMixKeepsItUntilTheRunEnds)
{
    ASSERT_NE (realtests::EngineFixture::instance().startedBridge(), nullptr);
    const auto made = projectWithSongs ("Closed while exporting", 6);
    ASSERT_FALSE (made.mix.isNull());
    QTemporaryDir folder;
    ASSERT_TRUE (folder.isValid());

    uitest::ManualFrameClock frames;
    // The tabs take the shared frame clock, and the test advances frames by hand, so the moment at
    // which a closed tab's mix would be unloaded is under its control.
    library::MixTabs tabs (toolkit::FrameClock::shared());
    bridge::MixExportController exports;
    // Ties the tabs to the export before anything is opened or closed; without it the frame below
    // would unload the mix as in the first test.
    app::keepExportedMixLoaded (tabs, exports);
    tabs.openProject (made.project);
    ASSERT_EQ (tabs.count(), 2);

    exports.begin (made.mix, "Closed", folder.path(), "wav", 16, 0);
    tabs.closeCurrentTab();
    // Runs the one frame in which a closed tab's mix is otherwise unloaded.
    frames.frame();
    EXPECT_EQ (bridge::MixProjectFunctions::shared().loadedMix (made.project), made.mix) << "still loaded while exported";

    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return ended (exports); }, exportTimeout));
    ASSERT_EQ (exports.state(), MixExportState::finished);
    EXPECT_FALSE (exports.failed());
    EXPECT_GT (QFileInfo (exports.outputPath()).size(), 44);
    // dismiss() has to come first: a finished run is not idle yet, and the mix is kept until it
    // is.
    exports.dismiss();
    tabs.unloadUnshownMixes();
    EXPECT_TRUE (bridge::MixProjectFunctions::shared().loadedMix (made.project).isNull()) << "unloaded once idle";
}
