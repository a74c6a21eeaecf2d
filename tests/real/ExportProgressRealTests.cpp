/*
 * Follows an export through the controller and its progress view, once to a finished WAV and once
 * to a failure. The view is given the controller and shows its state as text, percentage and
 * button label, so the tests read both sides after each step. Success and failure both end in the
 * finished state, told apart by `failed()`, and stay there until the export is dismissed.
 */
#include "tests/real/EngineFixture.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/MixExportController.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/SongPlacementCommands.h"
#include "ui/editor/ExportProgressView.h"
#include "ui/kit/AppButton.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <vector>

namespace
{
using bridge::MixExportState;

// A four-lane mix holding the library's first song.
bridge::Handle<MixHandle> oneSongMix (const char* name)
{
    const auto mix = realtests::newFourLaneMixOverAnyLibrary (name);
    // A null mix goes back as it is: the helper that made it has already recorded the failure, and
    // the calling test stops at its own assertion.
    if (mix.isNull())
        return mix;
    editing::SongListModel list (mix);
    const std::vector songs { bridge::Handle<SongHandle> (MIXWELL_ENGINE (musicLibrary_songInfo) (0).song) };
    editing::insertSongs (mix, list, 0, songs);
    return mix;
}

} // namespace

TEST (ExportProgressReal, AMixExportsToWavThenDoneGoesBackToIdle)
{
    ASSERT_NE (realtests::EngineFixture::instance().startedBridge(), nullptr);
    const auto mix = oneSongMix ("Exported");
    ASSERT_FALSE (mix.isNull());
    ASSERT_FALSE (bridge::clipsOf (mix).empty());
    QTemporaryDir folder;
    ASSERT_TRUE (folder.isValid());

    int changes = 0;
    bridge::MixExportController exports ([&] { ++changes; });
    uitest::FakeMenuHost menus;
    editor::ExportProgressView view (exports, menus);
    view.resize (600, 320);
    view.show();

    exports.begin (mix, "Exported mix", folder.path(), "wav", 16, 0);
    // Read before the event loop has run again, so this is the text from before the first poll.
    EXPECT_EQ (view.statusText(), "Preparing exporter...");
    EXPECT_TRUE (QFileInfo (exports.outputPath()).absolutePath() == QDir (folder.path()).absolutePath()) << exports.outputPath().toStdString();
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return exports.state() == MixExportState::finished; }, std::chrono::seconds (120)));
    EXPECT_FALSE (exports.failed());
    EXPECT_EQ (view.statusText(), "Finished exporting");
    // The trailing space belongs to the view's text.
    EXPECT_EQ (view.percentText(), "100% ");
    EXPECT_TRUE (QFileInfo (exports.outputPath()).size() > 44) << "the WAV holds audio";
    EXPECT_FALSE (MIXWELL_ENGINE (kelvo_isMixExportingThreadRunning)()) << "the exporter was cleared";

    // The label is checked before the click because the same button aborts an export that is still
    // running.
    ASSERT_EQ (view.button().options().label, "DONE");
    uitest::clickCentre (view.button());
    EXPECT_EQ (exports.state(), MixExportState::idle);
    EXPECT_EQ (view.statusText(), "");
    // The status went from empty to preparing, to finished and back to empty, at least three
    // steps, yet the constructor's callback ran twice: it does not report every step.
    EXPECT_EQ (changes, 2);
}

TEST (ExportProgressReal, AFolderPathNamingAFileEndsAsAFailure)
{
    ASSERT_NE (realtests::EngineFixture::instance().startedBridge(), nullptr);
    const auto mix = oneSongMix ("Not exported");
    ASSERT_FALSE (mix.isNull());
    QTemporaryDir folder;
    ASSERT_TRUE (folder.isValid());
    // A path that exists as an ordinary file can neither be created as a folder nor hold the
    // exported file.
    const QString notAFolder = folder.filePath ("plain.txt");
    {
        // The block closes the file, so it is complete on disk before the export starts.
        QFile file (notAFolder);
        ASSERT_TRUE (file.open (QIODevice::WriteOnly));
        file.write ("text");
    }

    bridge::MixExportController exports;
    uitest::FakeMenuHost menus;
    editor::ExportProgressView view (exports, menus);
    exports.begin (mix, "Nowhere", notAFolder, "wav", 16, 0);
    // Waits for finished, not for a failure state, since a failed export ends there as well.
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return exports.state() == MixExportState::finished; }, std::chrono::seconds (60)))
        << "not stuck on \"" << view.statusText().toStdString() << "\"";
    EXPECT_TRUE (exports.failed());
    EXPECT_EQ (view.statusText(), "Export failed");
    EXPECT_EQ (view.button().options().label, "DONE");
    EXPECT_FALSE (MIXWELL_ENGINE (kelvo_isMixExportingThreadRunning)());
    exports.dismiss();
    EXPECT_EQ (exports.state(), MixExportState::idle);
}
