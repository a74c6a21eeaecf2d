/*
 * Exports a twelve-song mix on the engine's thread while the UI thread keeps polling the export
 * and rebuilding, painting and scrolling a canvas over the same mix. Each pass of the loop runs
 * the event loop, which is what lets the export's timer fire between builds. The mix is unloaded
 * only after the export has finished and its thread is gone.
 */
#include "tests/real/EngineFixture.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/MixExportController.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/SongPlacementCommands.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/CanvasLayers.h"
#include "ui/editor/MixEditorCanvas.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <chrono>
#include <vector>

namespace
{
using bridge::MixExportState;

// The engine's export thread renders a mix while the controller's timer polls it every 20 ms and
// the mix's canvas rebuilds and paints over and over, reading the same mix on the UI thread.
TEST (ExportPollingStress, AnExportRendersWhileTheUiPollsAndTheCanvasRebuilds)
{
    ASSERT_NE (realtests::EngineFixture::instance().startedBridge(), nullptr);
    const auto [project, mix] = realtests::newFourLaneProject ("Export polling stress", false);
    ASSERT_FALSE (mix.isNull());
    {
        editing::SongListModel list (mix);
        std::vector<bridge::Handle<SongHandle>> songs;
        // Four rounds of three songs give twelve placements, so the export lasts over many
        // rebuilds.
        for (int round = 0; round < 4; ++round)
            for (int i = 0; i < realtests::EngineFixture::songCount; ++i)
                songs.push_back (bridge::Handle<SongHandle> (MIXWELL_ENGINE (musicLibrary_songInfo) (i).song));
        editing::insertSongs (mix, list, 0, songs);
    }
    QTemporaryDir folder;
    ASSERT_TRUE (folder.isValid());

    // Not shown: each build paints into strips of an image (a shown window hands work to Qt's
    // pool threads, which are not instrumented).
    editing::MixEditorState editor (mix);
    editing::TimelineViewport viewport (800.0, 20.0);
    editing::SongListModel songList (mix);
    // Declared before the layers and the view that count into it, so it is destroyed after them.
    int builds = 0;
    auto table = realtests::countingCanvasLayers (builds);
    editor::MixEditorCanvas view (editor, viewport, songList, table);
    view.resize (400, 300);
    // As wide as the view but only 64 lines high against its 300, which keeps each fill small.
    QImage strip (400, 64, QImage::Format_ARGB32_Premultiplied);

    bridge::MixExportController exports;
    int polls = 0;
    auto counting = exports.listen ([&] { ++polls; });
    exports.begin (mix, "Polled", folder.path(), "wav", 16, 0);
    ASSERT_FALSE (exports.outputPath().isEmpty());

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (120);
    // The time limit only ends the loop; the assertion after it tells a finished export from one
    // that hung or fell back to idle.
    while (exports.state() != MixExportState::finished && exports.state() != MixExportState::idle
           && std::chrono::steady_clock::now() < end)
    {
        // Taken before the request, so the wait below is for a build of this pass and not an
        // earlier one.
        const int before = builds;
        editor.refreshSongs();
        view.requestRebuild();
        ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return builds > before; }, std::chrono::seconds (2)));
        realtests::paintCanvasInStrips (view, strip);
        viewport.scrollTo (viewport.scrollPosition() + 1.0);
    }
    ASSERT_EQ (exports.state(), MixExportState::finished);
    EXPECT_FALSE (exports.failed());
    EXPECT_GT (polls, 1);
    EXPECT_GT (builds, 1);
    // A plain WAV header takes 44 bytes, so a larger file holds samples too.
    EXPECT_GT (QFileInfo (exports.outputPath()).size(), 44);
    EXPECT_FALSE (MIXWELL_ENGINE (kelvo_isMixExportingThreadRunning)());
    exports.dismiss();
    MIXWELL_ENGINE (mixProject_unloadMix) (project, true);
}
} // namespace
