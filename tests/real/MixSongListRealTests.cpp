/*
 * Drives the mix's song list frame with drops of two kinds, library songs through the app's own
 * drag controller and file URLs through Qt's drop events, and checks the result in the mix itself.
 * A library song goes straight in, while a dropped file must first be imported and analysed before
 * it joins the mix. Both paths finish through the event loop, so the tests wait for rows or undo
 * names instead of reading them at once. The library needs at least two analysed songs at its
 * start, which the first test drops by index.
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
#include "ui/editor/CanvasState.h"
#include "ui/editor/MixSongListFrame.h"
#include "ui/editor/MixSongListPanel.h"
#include "ui/editor/MixSongRow.h"
#include "ui/editor/SongDropTarget.h"
#include "ui/editor/TempoReadout.h"
#include "ui/kit/DragController.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
// The song list frame of a new four-lane mix, fed by the library's notices.
class MixSongListReal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bridge = realtests::EngineFixture::instance().startedBridge();
        ASSERT_NE (bridge, nullptr);
        mix = realtests::newFourLaneMixOverAnyLibrary ("Song list drops");
        ASSERT_FALSE (mix.isNull());
        over = std::make_unique<realtests::CanvasOverMix> (*bridge, mix);
        frame = std::make_unique<editor::MixSongListFrame> (over->canvas, menus, editing::EditorAction ({}, {}), drags);
        frame->resize (320, 400);
        frame->show();
        uitest::UiTestApp::processEvents();
    }
    void TearDown() override
    {
        // The frame was built on the canvas inside `over`, so it has to go first.
        frame.reset();
        over.reset();
    }

    // Drops the library's song `index` below the rows through the drag controller.
    bool dropLibrarySongBelowRows (int index)
    {
        const auto song = bridge::SongRecord::fromInfo (MIXWELL_ENGINE (musicLibrary_songInfo) (index));
        EXPECT_TRUE (bridge::hasAnalysed (song));
        // The controller works in screen coordinates. At y 390 of the frame's 400 px the point is
        // under the one or two rows these tests have.
        const QPoint below = frame->mapToGlobal (QPoint (100, 390));
        drags.begin (kit::DragData { editor::songsDragKind, std::vector<bridge::SongRecord> { song }, {} });
        drags.moveTo (below);
        const bool taken = drags.drop (below);
        // The mix's change notices reach the list through the event loop.
        const auto before = over->songList.rows().size();
        // The outcome of this wait is not returned: the result only says whether the drop was
        // taken, and the tests check the rows for themselves.
        uitest::UiTestApp::waitUntil ([&] { return over->songList.rows().size() > before; });
        return taken;
    }

    bridge::AudioEngineBridge* bridge = nullptr;
    bridge::Handle<MixHandle> mix;
    std::unique_ptr<realtests::CanvasOverMix> over;
    uitest::FakeMenuHost menus;
    kit::DragController drags;
    std::unique_ptr<editor::MixSongListFrame> frame;
};
} // namespace

TEST_F (MixSongListReal, LibrarySongsDroppedBelowTheRowsJoinTheEndAsOneUndoableInsert)
{
    ASSERT_TRUE (dropLibrarySongBelowRows (0)) << "an empty mix takes songs";
    EXPECT_EQ (realtests::lastUndoName (mix), "Insert Songs");
    ASSERT_TRUE (dropLibrarySongBelowRows (1));
    EXPECT_EQ (realtests::lastUndoName (mix), "Insert Songs");

    // A reference to the list's own rows, read after both drops have been waited for.
    const auto& rows = over->songList.rows();
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_LT (rows[0].range.start, rows[1].range.start) << "the second song went in after the first";
    const auto second = MIXWELL_ENGINE (mixClip_sourceSongInfo) (rows[1].song.clips.front());
    EXPECT_EQ (second.song, MIXWELL_ENGINE (musicLibrary_songInfo) (1).song);

    // The rows show the songs, their tempo read from the mix's timeline.
    frame->refresh();
    frame->panel().refresh();
    auto* row = frame->panel().rowView (1);
    ASSERT_NE (row, nullptr);
    const auto& tempo = row->tempoReadout().content();
    EXPECT_GT (tempo.analysedBpm, 0.0);
    EXPECT_FALSE (editor::TempoReadout::tempoText (tempo).isEmpty());

    // Each drop is an undo step of its own, so one undo goes from two clips to one and leaves the
    // first song in place.
    MIXWELL_ENGINE (mix_undo) (mix);
    EXPECT_EQ (bridge::clipsOf (mix).size(), 1u) << "one undo takes the last insert out";
}

TEST_F (MixSongListReal, AWavDroppedAsAFileURLIsImportedAndAppended)
{
    ASSERT_TRUE (dropLibrarySongBelowRows (0));
    const auto folder = realtests::EngineFixture::instance().dataFolder().getSiblingFile ("list-dropped");
    folder.createDirectory();
    // Picks a name that is free in the folder, so a file left by an earlier run is neither
    // overwritten nor imported in its place.
    const auto wav = folder.getNonexistentChildFile ("Listed", ".wav");
    ASSERT_TRUE (realtests::writeBeatPatternWav (wav, 12.0));

    QMimeData mime;
    // The second URL is a text file that must be passed over: the drop is still accepted, and just
    // one song comes out of it below.
    mime.setUrls ({ QUrl::fromLocalFile (QString::fromStdString (wav.getFullPathName().toStdString())),
                    QUrl::fromLocalFile (QStringLiteral ("/nowhere/readme.txt")) });
    // Qt widgets are offered a drag before its drop, so the enter event goes first and has to be
    // accepted.
    QDragEnterEvent enter (QPoint (100, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent (frame.get(), &enter);
    ASSERT_TRUE (enter.isAccepted());
    QDropEvent drop (QPointF (100, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent (frame.get(), &drop);
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return over->imports.runsInFlight() == 0; }));
    // The import run is over but the song is not in the mix yet; the canvas keeps it as a pending
    // import while its analysis goes on.
    ASSERT_NE (over->canvas.pendingImport, nullptr) << "the library took the file";
    ASSERT_EQ (over->canvas.pendingImport->songs().size(), 1u);
    const auto song = over->canvas.pendingImport->songs().front();

    // The insert after the analysis is known by its undo name, "Import songs", which differs from
    // the "Insert Songs" of a library drop.
    const bool imported = uitest::UiTestApp::waitUntil ([&] { return realtests::lastUndoName (mix) == "Import songs"; },
                                                        std::chrono::seconds (120));
    EXPECT_TRUE (imported) << "the song was analysed and went into the mix";
    // Refreshes the frame at each poll, so the busy state is read anew each time, and waits until
    // it has cleared and both rows are there.
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { frame->refresh(); return ! frame->isBusy() && over->songList.rows().size() == 2; }));
    const auto& rows = over->songList.rows();
    EXPECT_EQ (rows.size(), 2u);
    // From here on the checks do not return early, unlike an `ASSERT_`, so the removal at the end
    // is reached. The size is tested first because `rows[1]` would be out of range with a single
    // row.
    if (rows.size() == 2)
    {
        EXPECT_EQ (MIXWELL_ENGINE (mixClip_sourceSongInfo) (rows[1].song.clips.front()).song, song.get())
            << "appended after the song already there";
    }

    // Out of the library again whatever failed above: the other tests count its songs.
    const SongHandle taken[] = { song.get() };
    MIXWELL_ENGINE (musicLibrary_removeUserImportedSongs) (taken, 1);
}
