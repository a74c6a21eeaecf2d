/*
 * Drops a library song, then files, onto the canvas state of a mix and reads the result back from
 * the engine. The fixture fills in a frame by hand, so the drop layers are built from state and
 * frame and their callbacks called directly, with no view. A song drop puts its clip in the mix at
 * once. A file drop first runs through the import service, and its clip appears only after the
 * song is analysed, so that test waits twice.
 */
#include "tests/real/CanvasOverMix.h"
#include "tests/real/EngineFixture.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/AudioImportService.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/CanvasImportTargets.h"
#include "ui/editor/CanvasLayout.h"
#include "ui/editor/CanvasState.h"
#include "ui/editor/SongDropTarget.h"
#include "ui/testing/UiTestApp.h"


#include <gtest/gtest.h>

#include <QUrl>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
// The canvas of a new four-lane mix, 800 × 600 at 20 px a beat, fed by the library's notices.
class CanvasDropReal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bridge = realtests::EngineFixture::instance().startedBridge();
        ASSERT_NE (bridge, nullptr);
        mix = realtests::newFourLaneMixOverAnyLibrary ("Canvas drops");
        ASSERT_FALSE (mix.isNull());
        over = std::make_unique<realtests::CanvasOverMix> (*bridge, mix);
        frame.layout = editor::computeCanvasLayout (std::vector<bool> (4, false), true, 800, 600);
        // The zoom comes from the viewport, so the frame and the canvas state agree on pixels and
        // beats: 800 px at 20 px a beat shows 40 beats. The 256 beats below match the viewport's
        // content length.
        frame.pixelsPerBeat = over->viewport.zoom();
        frame.contentLength = 256;
        frame.stackWidth = editor::canvasStackWidth (frame.layout, frame.pixelsPerBeat, 256);
    }
    // GoogleTest also runs this when an ASSERT in SetUp stopped early; `over` is then still null
    // and the reset does nothing.
    void TearDown() override { over.reset(); }

    bridge::AudioEngineBridge* bridge = nullptr;
    bridge::Handle<MixHandle> mix;
    std::unique_ptr<realtests::CanvasOverMix> over;
    editor::CanvasFrame frame;
};

// The event points at `data` without copying it, so the drag data must outlive the call. The tests
// pass named locals for that reason.
kit::DragEvent eventAt (const kit::DragData& data, QPointF position)
{
    return { position, position, {}, &data };
}
} // namespace

TEST_F (CanvasDropReal, AFixtureSongLandsOnItsGhostAsOneUndoableStep)
{
    const auto song = bridge::SongRecord::fromInfo (MIXWELL_ENGINE (musicLibrary_songInfo) (0));
    // The test relies on the library's first song being analysed already, since the drop is
    // expected to add a clip without any wait.
    ASSERT_TRUE (bridge::hasAnalysed (song));
    const kit::DragData drag { editor::songsDragKind, std::vector<bridge::SongRecord> { song }, {} };
    const auto& laneOne = frame.layout.laneRows[1];
    // 33.3 beats at 20 px is x = 666, deliberately off the grid so that the snap to 33.0 shows.
    // Half way between top and bottom is well inside the row of lane index 1.
    const QPointF point (33.3 * frame.pixelsPerBeat, (laneOne.top + laneOne.bottom) / 2.0);

    const auto target = editor::buildSongDropTargetLayer (over->canvas, frame);
    ASSERT_EQ (target.size(), 1u);
    ASSERT_TRUE (target[0].drop->accepts (drag));
    target[0].drop->onMove (eventAt (drag, point));
    ASSERT_TRUE (over->canvas.dropPreview.has_value());
    // A copy, so that the clip can be compared with the ghost whatever the drop does to the
    // preview.
    const auto ghost = *over->canvas.dropPreview;
    EXPECT_EQ (ghost.lane, 1);
    EXPECT_DOUBLE_EQ (ghost.span.start, 33.0) << "the empty mix's grid: whole beats at 40 visible beats";

    target[0].drop->onDrop (eventAt (drag, point));
    EXPECT_EQ (realtests::lastUndoName (mix), "Added new song");
    const auto clips = bridge::clipsOf (mix);
    ASSERT_EQ (clips.size(), 1u);
    EXPECT_EQ (bridge::laneIndexOf (clips.at (0)), 1);
    EXPECT_DOUBLE_EQ (bridge::rangeOnMixInBeats (clips.at (0)).start, ghost.span.start);
    EXPECT_DOUBLE_EQ (bridge::rangeOnMixInBeats (clips.at (0)).end, ghost.span.end);

    MIXWELL_ENGINE (mix_undo) (mix);
    EXPECT_TRUE (bridge::clipsOf (mix).empty()) << "one undo takes the song out";
}

TEST_F (CanvasDropReal, AWavDroppedAsAFileIsAnalysedAndImportedAndAMissingOneIsSkipped)
{
    const auto folder = realtests::EngineFixture::instance().dataFolder().getSiblingFile ("dropped");
    folder.createDirectory();
    // An unused name is picked, so a file left by an earlier run is not written over.
    const auto wav = folder.getNonexistentChildFile ("Dropped", ".wav");
    ASSERT_TRUE (realtests::writeBeatPatternWav (wav, 12.0));
    // Only a name is made here; nothing is written under it, so the path points at no file.
    const auto missing = folder.getNonexistentChildFile ("Gone", ".wav");

    const auto region = editor::buildFileDropRegionLayer (over->canvas, frame);
    ASSERT_EQ (region.size(), 1u);
    const auto& drop = *region[0].drop;
    const kit::DragData files { kit::DragData::files, {}, { QUrl::fromLocalFile (QString::fromStdString (wav.getFullPathName().toStdString())) } };
    ASSERT_TRUE (drop.accepts (files));
    drop.onDrop (eventAt (files, { 10, 10 }));
    // This wait covers the import run alone. The song then sits in `pendingImport` until its
    // analysis ends, which the second, longer wait covers.
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return over->imports.runsInFlight() == 0; }, std::chrono::seconds (30)));
    ASSERT_NE (over->canvas.pendingImport, nullptr) << "the library took the file";
    ASSERT_EQ (over->canvas.pendingImport->songs().size(), 1u);
    const auto song = over->canvas.pendingImport->songs().front();

    const bool imported = uitest::UiTestApp::waitUntil ([&] { return realtests::lastUndoName (mix) == "Import songs"; },
                                                        std::chrono::seconds (120));
    // A timeout here fails the test but lets it go on to the steps below.
    EXPECT_TRUE (imported) << "the song was analysed and went into the mix";
    EXPECT_TRUE (MIXWELL_ENGINE (songMusicalAnatomy_hasAnalysed) (song));
    EXPECT_EQ (bridge::clipsOf (mix).size(), 1u);
    EXPECT_FALSE (over->canvas.isWaitingForAnalysis());

    // A file gone from disk before the drop is skipped without a word: nothing is queued.
    const kit::DragData gone { kit::DragData::files, {}, { QUrl::fromLocalFile (QString::fromStdString (missing.getFullPathName().toStdString())) } };
    // Counted after the first import, so an equal count later means that the missing file added no
    // song.
    const auto songsBefore = MIXWELL_ENGINE (musicLibrary_numberOfSongs)();
    testing::internal::CaptureStderr();
    drop.onDrop (eventAt (gone, { 10, 10 }));
    const bool finished = uitest::UiTestApp::waitUntil ([&] { return over->imports.runsInFlight() == 0; }, std::chrono::seconds (30));
    // The capture is closed before `finished` is asserted. If a timeout returned first, stderr
    // would stay captured and the next CaptureStderr would abort the run.
    const auto errors = testing::internal::GetCapturedStderr();
    ASSERT_TRUE (finished);
    EXPECT_EQ (errors.find ("Some files were not imported successfully."), std::string::npos) << errors;
    EXPECT_EQ (MIXWELL_ENGINE (musicLibrary_numberOfSongs)(), songsBefore);
    EXPECT_EQ (MIXWELL_ENGINE (musicLibrary_numberOfFilesThatCouldNotBeImported)(), 0);

    // The engine is shared through the fixture's instance, so the imported song is taken out of
    // its library again.
    const SongHandle taken[] = { song.get() };
    MIXWELL_ENGINE (musicLibrary_removeUserImportedSongs) (taken, 1);
}
