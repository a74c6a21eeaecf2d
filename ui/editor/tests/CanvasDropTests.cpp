/*
 * Drops songs, files and mix items onto the editor canvas and checks what reaches the mix.
 * `CanvasDropTest` scripts a small mix and library in the fake engine; a test builds a layer from
 * `canvas` and `frame()`, calls its drop handlers directly and reads the canvas state or the
 * recorded engine calls. The handlers work on the shared `canvas`, so a ghost or guide layer has
 * to be built after the state it draws is set. Songs that cannot be placed at once go into
 * `canvas.pendingImport`, which adds them to the mix at a frame once all are analysed.
 */
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/AudioImportService.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/bridge/TutorialVideoQueue.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/MoveOperation.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/CanvasImportTargets.h"
#include "ui/editor/CanvasLayout.h"
#include "ui/editor/CanvasState.h"
#include "ui/editor/ItemDropTarget.h"
#include "ui/editor/SongDropTarget.h"
#include "ui/editor/TutorialSuggestions.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using uitest::FakeEngine;

using uitest::handleAt;
using uitest::hex;

// The handles are made-up numbers. Recorded calls carry them as text, which the checks below write
// with `hex`.
const auto mix = handleAt<MixHandle> (0x1000);
constexpr std::uintptr_t analysedSong = 0x20, analysingSong = 0x21;

SongInfo infoOf (std::uintptr_t song)
{
    return SongInfo { 0, "Title", "Artist", 0.0, reinterpret_cast<SongHandle> (song) };
}

bridge::SongRecord recordOf (std::uintptr_t song)
{
    return bridge::SongRecord::fromInfo (infoOf (song));
}

// The payload is a vector of records under the songs kind, in the order given here. A target has
// to find both the kind and this type, or it refuses the drag.
kit::DragData songsDrag (std::vector<std::uintptr_t> songs)
{
    std::vector<bridge::SongRecord> records;
    for (const auto song : songs)
        records.push_back (recordOf (song));
    return { editor::songsDragKind, records, {} };
}

// `position` fills both points of the event. The event keeps a pointer to `data`, so the drag has
// to live until the handler returns; a temporary made in the same statement lives long enough.
kit::DragEvent eventAt (const kit::DragData& data, QPointF position, Qt::KeyboardModifiers modifiers = {})
{
    return { position, position, modifiers, &data };
}

// Returns a reference into `elements`. When the layer is built inside the call, it lives until the
// end of that statement, so the element may be used there but not kept.
const kit::CanvasElement& only (const std::vector<kit::CanvasElement>& elements)
{
    EXPECT_EQ (elements.size(), 1u);
    return elements.front();
}

// A two-lane mix on an 800 × 600 canvas at 20 px a beat (40 visible beats: a minor step of 1,
// bars of 4). Lane 0 holds one song, clip 0x100 from beat 0.25 for 64 beats over its own grid
// from its beat 0, so its grid lines lie at 0.25 + n, not on the mix's whole beats. Library song
// 0x20 is analysed (100 beats, its first downbeat on beat 1, a whole tempo), 0x21 not yet; the
// library lists both.
class CanvasDropTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& fake = FakeEngine::instance();
        fake.reset();
        fake.setInt ("mix_numLanes", 2);
        fake.setInt ("mix_nrOfClips", 1);
        fake.setPointerFor ("mix_clip", 0, reinterpret_cast<void*> (0x100));
        fake.setIntFor ("mixClip_laneIndex", 0x100, 0);
        // The start on the mix less the start in the song's own beats puts the song's grid at 0.25
        // - 0 = 0.25 from the mix's.
        fake.setRecord ("mixClip_rangeOnMixInBeats", ::TimeRange { 0.25, 64.25 }, 0x100);
        fake.setRecord ("mixClip_boundsInBeats", ::TimeRange { 0.0, 64.0 }, 0x100);
        fake.setRecord ("mixClip_sourceSongInfo", infoOf (0x10), 0x100);

        fake.setInt ("musicLibrary_numberOfSongs", 2);
        for (const auto song : { analysedSong, analysingSong })
        {
            // The difference is the song's index in the library: 0 for 0x20 and 1 for 0x21.
            fake.setRecord ("musicLibrary_songInfo", infoOf (song), song - analysedSong);
            // The beat map's handle is derived from the song's, so each song has its own answers:
            // 0x20 gives 0x1A0 and 0x21 gives 0x1A1.
            fake.setPointerFor ("songMusicalAnatomy_beatMap", song, reinterpret_cast<void*> (song + 0x180));
            fake.setIntFor ("beatMap_nrOfBeats", song + 0x180, 100);
            fake.setIntFor ("beatMap_beatOfFirstDownbeat", song + 0x180, 1);
            fake.setRealFor ("songInfo_bpm", song, 124.0);
            fake.setPointerFor ("mix_cueSong", song, reinterpret_cast<void*> (song + 0x280));
        }
        // Song 0x21 is left out here and counts as not analysed until a test sets its answer.
        fake.setIntFor ("songMusicalAnatomy_hasAnalysed", analysedSong, 1);
        fake.setText ("kelvo_supportedAudioFileExtensions", "wav;mp3;flac");

        // Both models are members and were built before this function ran, with the engine not yet
        // scripted, so they have to read it again.
        songList.refresh();
        editorState.refreshSongs();
        viewport.setWidth (800);
        viewport.setContentLength (256);
        canvas.requestRebuild = [this] { ++rebuilds; };
        canvas.libraryChanged = &libraryChanged;
        canvas.tutorials = &tutorials;
        layout = editor::computeCanvasLayout ({ false, false }, true, 800, 600);
    }
    void TearDown() override
    {
        // The pending import listens to `libraryChanged`, which is declared after `canvas` and so
        // is destroyed before it. Dropping the import here ends the listening while the notifier
        // still exists, and before the engine's answers are wiped.
        canvas.pendingImport.reset();
        FakeEngine::instance().reset();
        std::filesystem::remove (storeFile);
    }

    // Reads `layout` and the zoom anew at each call, so a test can change `layout` and take
    // another frame. The songs and the scroll keep their defaults; a test that needs them fills
    // them in on its copy.
    editor::CanvasFrame frame() const
    {
        editor::CanvasFrame made;
        made.layout = layout;
        made.pixelsPerBeat = viewport.zoom();
        made.contentLength = 256;
        made.stackWidth = editor::canvasStackWidth (layout, made.pixelsPerBeat, 256);
        return made;
    }

    // Matching by prefix lets a check leave out the last arguments. The count runs from the last
    // engine reset, so later steps of a test expect totals and not just their own calls.
    int callsStartingWith (const std::string& prefix) const
    {
        const auto calls = FakeEngine::instance().calls();
        return static_cast<int> (std::count_if (calls.begin(), calls.end(), [&] (const std::string& call) { return call.starts_with (prefix); }));
    }

    // Declared first, so the clock exists before the states below are built and outlives them.
    uitest::ManualFrameClock frames;
    editing::MixEditorState editorState { mix };
    editing::TimelineViewport viewport { 800.0, 20.0 };
    editing::SongListModel songList { mix };
    editor::CanvasState canvas { editorState, viewport, songList };
    editor::CanvasLayout layout;
    kit::Notifier libraryChanged;
    // The process id keeps test processes that run side by side off each other's file.
    std::filesystem::path storeFile = std::filesystem::temp_directory_path() / ("mixwell-canvasdrop-" + std::to_string (::getpid()) + ".json");
    std::shared_ptr<toolkit::PreferenceStore> store = toolkit::PreferenceStore::load (storeFile);
    bridge::TutorialVideoQueue tutorials { *store };
    int rebuilds = 0;
};

std::vector<QString> shortNames (const bridge::TutorialVideoQueue& queue)
{
    std::vector<QString> names;
    for (const auto& video : queue.pending())
        names.push_back (video.shortName);
    return names;
}
} // namespace

// Each drag goes to the first target that takes it: a single analysed song is placed, anything
// else of the library waits in the pending import, and neither takes other drags.
TEST_F (CanvasDropTest, TheSongTargetTakesOneAnalysedSongAndThePendingTargetTheRest)
{
    // Two analysed songs are ready, yet they go to the pending target, because the placing one
    // takes exactly one song. The last two rows fail for different reasons: the first has another
    // kind, the second the right kind with an `int` in place of the records.
    struct Case
    {
        const char* what;
        kit::DragData drag;
        bool placing, pending;
    };
    const Case cases[] = {
        { "one analysed song", songsDrag ({ analysedSong }), true, false },
        { "one song still analysing", songsDrag ({ analysingSong }), false, true },
        { "two analysed songs", songsDrag ({ analysedSong, analysedSong }), false, true },
        { "no songs", songsDrag ({}), false, false },
        { "the mix's own items", { editor::itemsDragKind, {}, {} }, false, false },
        { "a value of another type", { editor::songsDragKind, 3, {} }, false, false },
    };
    const auto placing = editor::buildSongDropTargetLayer (canvas, frame());
    const auto pending = editor::buildPendingImportTargetLayer (canvas, frame());
    for (const auto& c : cases)
    {
        // Both targets are asked about each drag, so a row also shows that they never take the
        // same one.
        EXPECT_EQ (only (placing).drop->accepts (c.drag), c.placing) << c.what;
        EXPECT_EQ (only (pending).drop->accepts (c.drag), c.pending) << c.what;
    }
    EXPECT_EQ (only (placing).hit, kit::HitKind::translucent) << "hits go on to the layers below";
    // The target covers the whole width of the content, not just the 800 px in view.
    EXPECT_EQ (only (placing).rect, QRectF (0, 0, frame().stackWidth, 600));
}

// The ghost lies on the song's own grid line (0.25 + n) under the pointer, also with Ctrl held,
// over the song's 100 beats from the lane row's top; the drop places the song exactly there.
TEST_F (CanvasDropTest, OneAnalysedSongDropsAtItsGhostsStartAndLane)
{
    bridge::MusicLibraryService library;
    bridge::PlaylistLibraryService playlists;
    bridge::SongListSelection selection (library, playlists);
    // The dragged song is also the library's selected one, so that the drop has a selection to
    // clear.
    selection.setExplicitSongs (std::vector<bridge::SongRecord> { recordOf (analysedSong) });
    selection.selectSingle (recordOf (analysedSong));
    canvas.librarySelection = &selection;

    const auto drag = songsDrag ({ analysedSong });
    const auto target = editor::buildSongDropTargetLayer (canvas, frame());
    // Beat 10.6 on lane 0 (lane rows: 0 from y 328, 1 from 170 to 320).
    only (target).drop->onMove (eventAt (drag, { 212, 400 }, Qt::ControlModifier));
    // The pointer at 212 / 20 = beat 10.6 lies between the song's grid lines at 10.25 and 11.25.
    // The earlier one becomes the start, and the song's 100 beats end at 110.25.
    ASSERT_TRUE (canvas.dropPreview.has_value());
    EXPECT_DOUBLE_EQ (canvas.dropPreview->span.start, 10.25);
    EXPECT_DOUBLE_EQ (canvas.dropPreview->span.end, 110.25);
    EXPECT_EQ (canvas.dropPreview->lane, 0);
    EXPECT_EQ (rebuilds, 1);

    const auto ghost = editor::buildSongDropGhostLayer (canvas, frame());
    // Beats 10.25 to 110.25 cover 205 to 2205 px. The ghost begins at 206 and is 1997 px wide,
    // which leaves 1 px free on the left and 2 px on the right.
    EXPECT_EQ (only (ghost).rect, QRectF (10.25 * 20 + 1, 328, 100 * 20 - 3, 122));
    EXPECT_EQ (only (ghost).hit, kit::HitKind::passThrough);
    // Wide enough for the ghost's right end at 206 + 1997 = 2203.
    QImage image (2400, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill (Qt::black);
    {
        // The painter has a block of its own because it must have finished before the image's
        // pixels are read.
        QPainter painter (&image);
        only (ghost).paint (painter, only (ghost));
    }
    uitest::expectPixel (image, 400, 332, editor::songDropGhostFill, 4);

    // The drop comes 0.4 beat further on, where the mix's whole-beat grid would give 11.
    only (target).drop->onDrop (eventAt (drag, { 220, 400 }));
    EXPECT_FALSE (canvas.dropPreview.has_value());
    EXPECT_TRUE (selection.selectedSongs().empty()) << "the drop clears the library's selection";
    auto& fake = FakeEngine::instance();
    EXPECT_EQ (fake.lastTextArgument ("mix_beginNewTransaction"), "Added new song");
    // The drop at 220 / 20 = beat 11.0 still lies before the grid line at 11.25, so the start
    // stays 10.25. The arguments after it are the length of 100 beats and lane 0.
    EXPECT_EQ (callsStartingWith ("mix_cueSong(" + hex (0x1000) + ", " + hex (analysedSong) + ", 10.25, 100, 0)"), 1)
        << "the song lands where its ghost was";
    EXPECT_TRUE (editor::buildSongDropGhostLayer (canvas, frame()).empty());

    // The drop above removed the preview, so it is set once more for `onLeave` to have something
    // to clear.
    only (target).drop->onMove (eventAt (drag, { 212, 400 }));
    only (target).drop->onLeave();
    EXPECT_FALSE (canvas.dropPreview.has_value()) << "leaving clears the preview";
}

TEST_F (CanvasDropTest, ADropSuggestsTheTutorialByTheMixsClipsAndTheSongsGrid)
{
    // Several rows fit more than one rule and so fix which goes first: 2 clips win over the tempo
    // of 127.5 and the downbeat on 3, and with 3 clips the fraction wins over the downbeat. The
    // last row fits no rule and gives an empty name.
    struct Case
    {
        const char* what;
        std::int64_t clips;
        double bpm;
        std::int64_t firstDownbeat;
        QString expected;
    };
    const Case cases[] = {
        { "exactly 2 clips", 2, 127.5, 3, "BPM" },       { "exactly 4 clips", 4, 127.5, 3, "Push" },
        { "a tempo with a fraction", 3, 127.5, 3, "EditBpm" }, { "the first downbeat off beat 1", 0, 124, 0, "Downbeat" },
        { "nothing to learn", 1, 124, 1, "" },
    };
    auto& fake = FakeEngine::instance();
    for (const auto& c : cases)
    {
        fake.setRealFor ("songInfo_bpm", analysedSong, c.bpm);
        fake.setIntFor ("beatMap_beatOfFirstDownbeat", analysedSong + 0x180, c.firstDownbeat);
        EXPECT_EQ (editor::tutorialForDrop (c.clips, handleAt<SongHandle> (analysedSong)), c.expected) << c.what;
    }
}

// The clips are counted before the song goes in; a seen video is not offered again, and one
// already listed moves to the front.
TEST_F (CanvasDropTest, TwoClipsSuggestBpmFirstUnlessItWasSeen)
{
    auto& fake = FakeEngine::instance();
    // The number of clips is scripted and a drop does not raise it. The second drop therefore
    // meets 2 clips again and would suggest "BPM" again if it had not been seen.
    fake.setInt ("mix_nrOfClips", 2);
    fake.setPointerFor ("mix_clip", 1, reinterpret_cast<void*> (0x101));
    fake.setIntFor ("mixClip_laneIndex", 0x101, 1);
    fake.setRecord ("mixClip_rangeOnMixInBeats", ::TimeRange { 60.0, 124.0 }, 0x101);
    fake.setRecord ("mixClip_sourceSongInfo", infoOf (0x11), 0x101);
    const auto drag = songsDrag ({ analysedSong });
    // Builds the layer anew for each drop and uses it in one statement, since `only` returns a
    // reference into it.
    const auto drop = [&] {
        only (editor::buildSongDropTargetLayer (canvas, frame())).drop->onDrop (eventAt (drag, { 212, 400 }));
    };
    const auto& videos = bridge::tutorialVideos();
    tutorials.suggest (videos[0]);   // "BPM"
    tutorials.suggest (videos[1]);   // "Push"
    drop();
    // Both videos were listed before the drop, so two names and not three show that "BPM" was not
    // added a second time.
    EXPECT_EQ (shortNames (tutorials), (std::vector<QString> { "BPM", "Push" }));
    EXPECT_EQ (fake.lastTextArgument ("mix_beginNewTransaction"), "Added new song");

    tutorials.markSeen (videos[0]);
    drop();
    EXPECT_EQ (shortNames (tutorials), (std::vector<QString> { "Push" })) << "hasSeenBPMVideo keeps it away";
    EXPECT_EQ (store->getBool ("hasSeenBPMVideo"), true);
}

// Songs that are not all analysed wait: the hover shows them, the drop hands the library's
// selection in library order to the pending import (the waiting one first in the analysis
// queue), and once the last is analysed both go after the end of the mix.
TEST_F (CanvasDropTest, PendingSongsShowWhileHoveringAndAreAppendedOnceAnalysed)
{
    bridge::MusicLibraryService library;
    bridge::PlaylistLibraryService playlists;
    bridge::SongListSelection selection (library, playlists);
    // The orders differ: the library lists the analysing song first, while the drag names it
    // second. The hover is expected in the drag's order and the import in the library's.
    selection.setExplicitSongs (std::vector<bridge::SongRecord> { recordOf (analysingSong), recordOf (analysedSong) });
    selection.selectSingle (recordOf (analysedSong));
    selection.toggle (recordOf (analysingSong));
    canvas.librarySelection = &selection;

    const auto drag = songsDrag ({ analysedSong, analysingSong });
    const auto target = editor::buildPendingImportTargetLayer (canvas, frame());
    const auto& drop = *only (target).drop;
    drop.onMove (eventAt (drag, { 100, 100 }));
    const std::vector<bridge::Handle<SongHandle>> hovered { handleAt<SongHandle> (analysedSong), handleAt<SongHandle> (analysingSong) };
    EXPECT_EQ (canvas.hoveredSongs.get(), hovered);
    drop.onLeave();
    EXPECT_FALSE (canvas.hoveredSongs.get().has_value());

    drop.onMove (eventAt (drag, { 100, 100 }));
    drop.onDrop (eventAt (drag, { 100, 100 }));
    EXPECT_FALSE (canvas.hoveredSongs.get().has_value());
    EXPECT_TRUE (selection.selectedSongs().empty());
    ASSERT_NE (canvas.pendingImport, nullptr);
    const std::vector<bridge::Handle<SongHandle>> libraryOrder { handleAt<SongHandle> (analysingSong), handleAt<SongHandle> (analysedSong) };
    EXPECT_EQ (canvas.pendingImport->songs(), libraryOrder);
    EXPECT_TRUE (canvas.isWaitingForAnalysis());
    // One call for two songs: the one already analysed has no need to be moved up.
    EXPECT_EQ (callsStartingWith ("musicLibrary_moveFileToFrontOfAnalysisQueue"), 1);

    // A drag from elsewhere (the decks playlist) brings its own songs, whatever the library
    // still holds selected.
    canvas.pendingImport.reset();
    // The library now selects the analysing song while the next drag carries the analysed one, so
    // the import's songs tell which of the two was used.
    selection.selectSingle (recordOf (analysingSong));
    drop.onDrop (eventAt (songsDrag ({ analysedSong }), { 100, 100 }));
    ASSERT_NE (canvas.pendingImport, nullptr);
    EXPECT_EQ (canvas.pendingImport->songs(), std::vector<bridge::Handle<SongHandle>> { handleAt<SongHandle> (analysedSong) });
    // Cleared because the next drop's songs would otherwise join the import that is still there.
    canvas.pendingImport.reset();
    drop.onDrop (eventAt (drag, { 100, 100 }));

    auto& fake = FakeEngine::instance();
    // Song 0x21 is still not analysed, so a frame by itself must not begin the import.
    frames.frame();
    EXPECT_EQ (callsStartingWith ("mix_beginNewTransaction(" + hex (0x1000) + ", Import songs)"), 0);
    // The answer has to change before the notice and the frame, because the import would otherwise
    // still find the song unanalysed.
    fake.setIntFor ("songMusicalAnatomy_hasAnalysed", analysingSong, 1);
    libraryChanged.notify();
    frames.frame();
    // One transaction holds both songs. The two prefixes below stop after the song, so they check
    // that each was added once and leave its place open.
    EXPECT_EQ (callsStartingWith ("mix_beginNewTransaction(" + hex (0x1000) + ", Import songs)"), 1);
    EXPECT_EQ (callsStartingWith ("mix_cueSong(" + hex (0x1000) + ", " + hex (analysingSong)), 1);
    EXPECT_EQ (callsStartingWith ("mix_cueSong(" + hex (0x1000) + ", " + hex (analysedSong)), 1);
    EXPECT_FALSE (canvas.isWaitingForAnalysis());
}

TEST_F (CanvasDropTest, SongsAddedWhileOthersWaitJoinThemAndReadySongsImportAtTheNextFrame)
{
    // The second call finds the first import still waiting and puts one in its place that holds
    // the earlier song and then the new one.
    editor::addToPendingImport (canvas, { handleAt<SongHandle> (analysingSong) });
    editor::addToPendingImport (canvas, { handleAt<SongHandle> (analysedSong) });
    const std::vector<bridge::Handle<SongHandle>> both { handleAt<SongHandle> (analysingSong), handleAt<SongHandle> (analysedSong) };
    EXPECT_EQ (canvas.pendingImport->songs(), both);
    EXPECT_EQ (libraryChanged.listenerCount(), 1u) << "the pending import replaced listens once";

    FakeEngine::instance().setIntFor ("songMusicalAnatomy_hasAnalysed", analysingSong, 1);
    libraryChanged.notify();
    frames.frame();
    EXPECT_EQ (callsStartingWith ("mix_beginNewTransaction(" + hex (0x1000) + ", Import songs)"), 1);

    // The two songs from before are already in the mix, and carrying them over would add them
    // twice.
    editor::addToPendingImport (canvas, { handleAt<SongHandle> (analysedSong) });
    EXPECT_EQ (canvas.pendingImport->songs().size(), 1u) << "a finished import passes nothing on";
    // The song is analysed already, so no notice from the library is needed: one frame does it,
    // and the total rises from 1 to 2.
    frames.frame();
    EXPECT_EQ (callsStartingWith ("mix_beginNewTransaction(" + hex (0x1000) + ", Import songs)"), 2);
}

TEST_F (CanvasDropTest, DroppedFilesAreImportedAndThoseTheLibraryCouldNotTakeAreReported)
{
    auto& fake = FakeEngine::instance();
    const auto folder = std::filesystem::temp_directory_path() / ("mixwell-canvasdrop-files-" + std::to_string (::getpid()));
    std::filesystem::create_directories (folder);
    // The ending is in capitals and still has to match "wav" in the engine's list.
    const auto track = QString::fromStdString ((folder / "Track.WAV").string());
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the drop.
    std::ofstream (track.toStdString()) << "RIFF";
    bridge::MusicLibraryService library;
    bridge::PlaylistLibraryService playlists;
    bridge::AudioImportService imports ({ library, playlists });
    canvas.importService = &imports;

    // Of these five just the track is imported; a picture, a remote address, a name that is
    // nothing but an ending and a file missing from the disk fall away. One usable file is enough
    // for the target to accept the whole drag.
    const kit::DragData files { kit::DragData::files, {},
                                { QUrl::fromLocalFile (track), QUrl::fromLocalFile ("/music/cover.jpg"),
                                  QUrl ("https://example.com/remote.wav"), QUrl::fromLocalFile ("/music/.wav"),
                                  QUrl::fromLocalFile ("/music/gone.wav") } };
    const kit::DragData noAudio { kit::DragData::files, {}, { QUrl::fromLocalFile ("/music/cover.jpg"), QUrl ("https://example.com/remote.wav") } };
    const auto region = editor::buildFileDropRegionLayer (canvas, frame());
    const auto& drop = *only (region).drop;
    EXPECT_TRUE (drop.accepts (files));
    EXPECT_FALSE (drop.accepts (noAudio));
    EXPECT_FALSE (drop.accepts (songsDrag ({ analysedSong })));

    // The library takes the file as the song still analysing; a file gone from disk is skipped.
    fake.setRecord ("musicLibrary_findSongInfoByPath", infoOf (analysingSong));
    drop.onDrop (eventAt (files, { 10, 10 }));
    // The import may still be running when `onDrop` returns, so the checks wait until no run is in
    // flight.
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return imports.runsInFlight() == 0; }));
    // Together with the next line this says that one file was queued and that it was the track.
    EXPECT_EQ (callsStartingWith ("musicLibrary_queueToImportUserAudioFile"), 1);
    EXPECT_EQ (callsStartingWith ("musicLibrary_queueToImportUserAudioFile(" + track.toStdString() + ")"), 1);
    EXPECT_EQ (callsStartingWith ("musicLibrary_beginImportingQueuedFiles"), 1);
    ASSERT_NE (canvas.pendingImport, nullptr);
    EXPECT_EQ (canvas.pendingImport->songs(), std::vector<bridge::Handle<SongHandle>> { handleAt<SongHandle> (analysingSong) });
    EXPECT_EQ (callsStartingWith ("musicLibrary_moveFileToFrontOfAnalysisQueue"), 0) << "nothing else waited in the queue";

    // An unreadable file: the library lists it as not imported and names no song for it.
    canvas.pendingImport.reset();
    fake.setRecord ("musicLibrary_findSongInfoByPath", SongInfo {});
    fake.setInt ("musicLibrary_numberOfFilesThatCouldNotBeImported", 1);
    fake.setText ("musicLibrary_fileThatCouldNotBeImported", track.toStdString());
    testing::internal::CaptureStderr();
    drop.onDrop (eventAt (files, { 10, 10 }));
    // The result is kept and the capture ended before the assertion, because a failing
    // `ASSERT_TRUE` returns at once and would leave stderr captured.
    const bool finished = uitest::UiTestApp::waitUntil ([&] { return imports.runsInFlight() == 0; });
    const auto errors = testing::internal::GetCapturedStderr();
    ASSERT_TRUE (finished);
    EXPECT_NE (errors.find ("Some files were not imported successfully.\n  " + track.toStdString() + "\n"), std::string::npos) << errors;
    // A total over the whole test: one call for each of the two drops.
    EXPECT_EQ (callsStartingWith ("musicLibrary_clearFilesThatCouldNotBeImported"), 2);
    EXPECT_EQ (canvas.pendingImport, nullptr) << "no song, nothing pending";
    std::filesystem::remove_all (folder);
}

// A clip dragged one beat in from its start at 8 (the move began at beat 9): the pointer at
// 11.3 proposes a start at 10.3, where the clip's first bar (2 beats in) falls 0.3 from the
// song's bar at 12, nearer than the grid line at 10 with its penalty. The lane is the one 20 px
// below the pointer.
// Clip 0x300 from 8 to 16 on lane 1, 2 beats into its song (whose grid starts at its beat 0),
// over the song of lane 0 from 0 to 80; the move began with the pointer at beat 9.
namespace
{
// Moves the song of lane 0 from 0.25 to 0, so its grid falls on whole beats and its bars on
// multiples of 4. The dragged clip's first bar is beat 4 of its song, which lies at 8 + (4 - 2) =
// 10 on the mix before the move.
void scriptDraggedClip()
{
    auto& fake = FakeEngine::instance();
    fake.setRecord ("mixClip_rangeOnMixInBeats", ::TimeRange { 0.0, 80.0 }, 0x100);
    fake.setRecord ("mixClip_boundsInBeats", ::TimeRange { 0.0, 80.0 }, 0x100);
    fake.setRecord ("mixClip_rangeOnMixInBeats", ::TimeRange { 8.0, 16.0 }, 0x300);
    fake.setRecord ("mixClip_boundsInBeats", ::TimeRange { 2.0, 10.0 }, 0x300);
    fake.setIntFor ("mixClip_laneIndex", 0x300, 1);
}
} // namespace

TEST_F (CanvasDropTest, ADraggedClipSnapsByItsBarAndTheDropMovesIt)
{
    auto& fake = FakeEngine::instance();
    scriptDraggedClip();
    const auto clip = editing::EditItem::ofClip (handleAt<MixClipHandle> (0x300));
    // The last argument is the beat under the pointer when the move began, from which the deltas
    // below are counted.
    canvas.move = std::make_unique<editing::MoveOperation> (editorState, std::vector { clip }, editing::SongsByLane {}, 1, clip, 9.0);

    auto shown = frame();
    // A frame from `frame()` has no songs. The one of lane 0 has to be put in, because its bars
    // and grid lines are what the clip snaps to.
    shown.songs = { editing::Song { 0, { handleAt<MixClipHandle> (0x100) }, {} } };
    const kit::DragData items { editor::itemsDragKind, {}, {} };
    const auto target = editor::buildItemDropTargetLayer (canvas, shown);
    ASSERT_EQ (target.size(), 1u) << "no pair line outside paired-lane mode";
    const auto& body = target.front();
    EXPECT_TRUE (body.takesHover);
    EXPECT_EQ (body.hit, kit::HitKind::translucent);
    EXPECT_TRUE (body.drop->accepts (items));
    EXPECT_FALSE (body.drop->accepts (songsDrag ({ analysedSong })));

    // y 310 lies in lane 1's half of the gap; 20 px lower it is lane 0.
    body.drop->onMove (eventAt (items, { 11.3 * 20, 310 }));
    // The pointer has travelled 11.3 - 9 = 2.3 beats and snapping takes off 0.3, so the clip
    // starts at 8 + 2 = 10. The grid line at 10 would give the same delta; the guide's kind and
    // position below tell that the bar won.
    EXPECT_NEAR (canvas.move->beatDelta(), 11.0 - 9.0, 1e-9);
    // 310 + 20 = 330 reaches lane 0, whose row starts at 328, so the clip goes from lane 1 to 0.
    EXPECT_EQ (canvas.move->laneDelta(), -1);
    ASSERT_EQ (canvas.snapGuides.size(), 1u);
    EXPECT_EQ (canvas.snapGuides[0].kind, editing::SnapPoint::Kind::downbeats);
    EXPECT_DOUBLE_EQ (canvas.snapGuides[0].position, 12.0);

    body.drop->onMove (eventAt (items, { 11.3 * 20, 310 }, Qt::ControlModifier));
    EXPECT_NEAR (canvas.move->beatDelta(), 2.3, 1e-9) << "Ctrl follows the pointer exactly";
    EXPECT_TRUE (canvas.snapGuides.empty());
    // The move with Ctrl left no guide, so a snapped one brings it back for `onLeave` to clear.
    body.drop->onMove (eventAt (items, { 11.3 * 20, 310 }));
    body.drop->onLeave();
    EXPECT_TRUE (canvas.snapGuides.empty()) << "leaving clears the guides";

    // Leaving cleared the guides but did not end the move, so a drop afterwards still snaps and
    // carries it out.
    body.drop->onDrop (eventAt (items, { 11.3 * 20, 310 }));
    EXPECT_EQ (canvas.move, nullptr);
    EXPECT_TRUE (canvas.snapGuides.empty());
    EXPECT_EQ (fake.lastTextArgument ("mix_beginNewTransaction"), "Move items");
    // The clip lands on lane 0 at beat 10. The comma after 10 keeps a longer number such as 100
    // from matching.
    EXPECT_EQ (callsStartingWith ("mixClip_moveTo(" + hex (0x300) + ", 0, 10,"), 1);
}

// With two items selected the selection's far end (30) travels with the pointer: 2.3 beats on it
// meets another song's edge at 32.3 (score 0.1), which beats the clip's bar 0.3 away.
TEST_F (CanvasDropTest, TheSelectionsFarEndTravelsWithThePointer)
{
    auto& fake = FakeEngine::instance();
    scriptDraggedClip();
    fake.setRecord ("mixClip_rangeOnMixInBeats", ::TimeRange { 20.0, 30.0 }, 0x301);
    fake.setIntFor ("mixClip_laneIndex", 0x301, 1);
    fake.setRecord ("mixClip_rangeOnMixInBeats", ::TimeRange { 32.3, 40.0 }, 0x102);
    const auto clip = editing::EditItem::ofClip (handleAt<MixClipHandle> (0x300));
    const auto other = editing::EditItem::ofClip (handleAt<MixClipHandle> (0x301));
    // With both clips selected, the end that travels is 30, that of clip 0x301, and not 16, that
    // of the dragged clip.
    editorState.setSelection ({ clip, other });
    // The edge at 32.3 reaches the move through these neighbours; the frame below lists just the
    // song with clip 0x100.
    const editing::SongsByLane neighbours { { editing::Song { 0, { handleAt<MixClipHandle> (0x102) }, {} } } };
    canvas.move = std::make_unique<editing::MoveOperation> (editorState, std::vector { clip, other }, neighbours, 1, clip, 9.0);

    auto shown = frame();
    shown.songs = { editing::Song { 0, { handleAt<MixClipHandle> (0x100) }, {} } };
    const kit::DragData items { editor::itemsDragKind, {}, {} };
    only (editor::buildItemDropTargetLayer (canvas, shown)).drop->onMove (eventAt (items, { 11.3 * 20, 310 }));
    // 30 + 2.3 = 32.3 meets the edge without any correction, so the delta equals the pointer's own
    // travel. The guide is what shows that a snap took place.
    EXPECT_NEAR (canvas.move->beatDelta(), 2.3, 1e-9);
    ASSERT_EQ (canvas.snapGuides.size(), 1u);
    EXPECT_EQ (canvas.snapGuides[0].kind, editing::SnapPoint::Kind::itemEdge);
    EXPECT_NEAR (canvas.snapGuides[0].position, 32.3, 1e-9);
}

TEST_F (CanvasDropTest, InPairedLaneModeTheBoundaryLineLiesTwoPixelsAboveLaneOne)
{
    const auto clip = editing::EditItem::ofClip (handleAt<MixClipHandle> (0x300));
    // The closing `true` turns on paired-lane mode, which the moves in the tests above leave off.
    canvas.move = std::make_unique<editing::MoveOperation> (editorState, std::vector { clip }, editing::SongsByLane {}, 0, clip, 0.0, true);
    auto scrolled = frame();
    scrolled.scrollX = 300;
    const auto elements = editor::buildItemDropTargetLayer (canvas, scrolled);
    ASSERT_EQ (elements.size(), 2u);
    const auto& line = elements[1];
    EXPECT_EQ (line.key, "itemDropTarget.pairBoundary");
    EXPECT_EQ (line.rect, QRectF (300, 170 - 2, 800, 1)) << "lane 1's row, shifted by the scroll";
    EXPECT_EQ (line.hit, kit::HitKind::passThrough);
    // Reaches past the line's right end at 300 + 800 = 1100.
    QImage image (1200, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill (Qt::black);
    {
        QPainter painter (&image);
        line.paint (painter, line);
    }
    // Row 168 has the colour and the rows on both sides stay black, so the line is exactly 1 px
    // high.
    uitest::expectPixel (image, 500, 168, editor::pairBoundaryColour, 0);
    uitest::expectPixel (image, 500, 169, Qt::black, 0);
    uitest::expectPixel (image, 500, 167, Qt::black, 0);

    // The next `frame()` picks up this layout with a single lane, while the move stays in
    // paired-lane mode.
    layout = editor::computeCanvasLayout ({ false }, true, 800, 600);
    EXPECT_EQ (editor::buildItemDropTargetLayer (canvas, frame()).size(), 1u) << "one lane: no pair";
}

TEST_F (CanvasDropTest, EachSnapGuideIsAPassThroughLineOverTheFullHeight)
{
    // The guides are set by hand, so no drag is needed. Their positions are beats: 12 * 20 = 240
    // px and 30.5 * 20 = 610 px.
    canvas.snapGuides = { { 12.0, editing::SnapPoint::Kind::downbeats }, { 30.5, editing::SnapPoint::Kind::itemEdge } };
    const auto lines = editor::buildSnapGuideLayer (canvas, frame());
    ASSERT_EQ (lines.size(), 2u);
    EXPECT_EQ (lines[0].rect, QRectF (240, 0, 1, 600));
    EXPECT_EQ (lines[1].rect, QRectF (610, 0, 1, 600));
    EXPECT_NE (lines[0].key, lines[1].key);
    QImage image (800, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill (Qt::black);
    {
        QPainter painter (&image);
        for (const auto& line : lines)
        {
            EXPECT_EQ (line.hit, kit::HitKind::passThrough);
            line.paint (painter, line);
        }
    }
    // One guide is read in the bottom row and the other in the top row, each in the colour of its
    // kind. The black pixel at 241 shows that the first is 1 px wide.
    uitest::expectPixel (image, 240, 599, QColor (0xCA, 0xD4, 0xD7), 0);
    uitest::expectPixel (image, 610, 0, QColor (0x69, 0xA3, 0xB4), 0);
    uitest::expectPixel (image, 241, 300, Qt::black, 0);
}
