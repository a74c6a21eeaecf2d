/*
 * Drives a MixSongListFrame against a scripted engine and checks what it shows, which drops it
 * takes and which engine calls follow. scriptMix fills the shared FakeEngine, FrameFixture builds
 * the editor objects and the shown frame over it, and the tests push drags through the
 * DragController or send Qt events straight to a widget. Several tests compare whole call lists,
 * so they reset and script the engine again just before the action they measure. Where the frame
 * follows a library notice, the test steps the manual clock before it looks. The last test needs
 * no mix and works on a HoverTile alone.
 */
#include "ui/bridge/AudioImportService.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/DropHint.h"
#include "ui/bridge/SongRecord.h"
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/PendingImport.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/SongPlacementCommands.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/CanvasState.h"
#include "ui/editor/HoverTile.h"
#include "ui/editor/MixSongListFrame.h"
#include "ui/editor/MixSongListPanel.h"
#include "ui/editor/MixSongRow.h"
#include "ui/editor/SongDropTarget.h"
#include "ui/editor/SongRowsDragFeedback.h"
#include "ui/kit/DragController.h"
#include "ui/kit/ProgressRing.h"
#include "ui/testing/FakeChangeClosures.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
using uitest::FakeEngine;
using uitest::handleAt;

const auto mix = handleAt<MixHandle> (0x1000);
constexpr std::uintptr_t analysedSong = 0x20;
constexpr std::uintptr_t waitingSong = 0x21;
constexpr int rowHeight = editor::MixSongListPanel::rowHeight;
// Twelve rows must not fit in this height, or the scrolling test has nothing to scroll. The size
// also fixes where the busy ring sits.
const QSize frameSize { 320, 400 };

// The song number itself becomes the handle, so a song can be recognised by its number wherever
// the handle turns up.
SongInfo infoOf (std::uintptr_t song, const char* title = "Title")
{
    return SongInfo { 0, title, "Artist", 0.0, reinterpret_cast<SongHandle> (song) };
}

// An empty list gives a drag of the right kind that carries no songs, which is a case of its own
// for the drop target.
kit::DragData songsDrag (std::vector<std::uintptr_t> songs)
{
    std::vector<bridge::SongRecord> records;
    for (const auto song : songs)
        records.push_back (bridge::SongRecord::fromInfo (infoOf (song)));
    return { editor::songsDragKind, records, {} };
}

// A mix of `rows` songs, clip 0x100 + i of song 0x10 + i on lanes 0, 1, 0… over [48 i, 48 i + 64];
// library song 0x20 is analysed, 0x21 still waits. The engine takes ".wav" and ".flac".
void scriptMix (int rows)
{
    auto& fake = FakeEngine::instance();
    // The fakes are shared by all tests in the process, so values and recorded calls of an earlier
    // script would otherwise leak into this one. Anything a test sets itself must therefore be set
    // after this function has run.
    fake.reset();
    uitest::FakeChangeClosures::instance().reset();
    fake.setInt ("mix_numLanes", 2);
    fake.setInt ("mix_nrOfClips", rows);
    fake.setInt ("mix_defaultTransitionLength", 16);
    // Neighbouring ranges overlap by the 16 beats of the default transition. For i = 1 this gives
    // clip 0x101 of song 0x11 on lane 1 over [48, 112], which shares [48, 64] with row 0.
    for (int i = 0; i < rows; ++i)
    {
        const std::uintptr_t clip = 0x100 + static_cast<std::uintptr_t> (i);
        fake.setPointerFor ("mix_clip", static_cast<std::uint64_t> (i), reinterpret_cast<void*> (clip));
        fake.setIntFor ("mixClip_laneIndex", clip, i % 2);
        fake.setRecord ("mixClip_rangeOnMixInBeats", ::TimeRange { 48.0 * i, 48.0 * i + 64 }, clip);
        fake.setRecord ("mixClip_sourceSongInfo", infoOf (0x10 + static_cast<std::uintptr_t> (i), "Row"), clip);
    }
    // Only 0x20 gets the flag and a beat map. Nothing is set for 0x21 here, and the analysis test
    // sets its flag when the wait is to end.
    fake.setIntFor ("songMusicalAnatomy_hasAnalysed", analysedSong, 1);
    fake.setPointerFor ("songMusicalAnatomy_beatMap", analysedSong, reinterpret_cast<void*> (0x200));
    fake.setIntFor ("beatMap_nrOfBeats", 0x200, 100);
    fake.setText ("kelvo_supportedAudioFileExtensions", "wav;flac");
    fake.setInt ("musicLibrary_numberOfSongs", 2);
    fake.setRecord ("musicLibrary_songInfo", infoOf (analysedSong), 0);
    fake.setRecord ("musicLibrary_songInfo", infoOf (waitingSong), 1);
}

// The editor's pieces over the fake mix and a shown frame over them.
struct FrameFixture
{
    explicit FrameFixture (int rows)
    {
        // The members are built before this body runs, so the song list and the editor state came
        // into being before the mix was scripted. The refreshes bring in the scripted rows, and
        // they must come before the frame is made.
        scriptMix (rows);
        songList.refresh();
        editorState.refreshSongs();
        canvas.libraryChanged = &libraryChanged;
        frame = std::make_unique<editor::MixSongListFrame> (canvas, menus, registry.action (editing::EditorIntent::remove), drags);
        frame->setClearLibrarySelection ([this] { ++libraryClears; });
        // A black window behind it, so that the list's strength shows in the probes.
        QPalette black = frame->palette();
        black.setColor (QPalette::Window, Qt::black);
        frame->setPalette (black);
        frame->resize (frameSize);
        frame->show();
        // Lets the show and layout events through, so that geometry and visibility are settled
        // when a test reads them.
        QApplication::processEvents();
    }
    ~FrameFixture()
    {
        // The frame goes first, while the canvas, menus and drags it was given still exist, and
        // before the fakes are cleared. Left to the member destructors it would end only after the
        // fakes had been reset.
        frame.reset();
        canvas.pendingImport.reset();
        uitest::FakeChangeClosures::instance().reset();
        FakeEngine::instance().reset();
    }

    QPoint global (QPoint local) const { return frame->mapToGlobal (local); }
    QImage image() { return uitest::UiTestApp::render (*frame, frameSize); }

    // The engine calls of inserting `songs` at `index` straight through the command.
    std::vector<std::string> insertCalls (std::size_t index, std::vector<std::uintptr_t> songs)
    {
        std::vector<bridge::Handle<SongHandle>> handles;
        for (const auto song : songs)
            handles.push_back (handleAt<SongHandle> (song));
        FakeEngine::instance().reset();
        // The script takes as many rows as the list holds now, so the command meets the same mix
        // as the drop that is compared with it.
        scriptMix (static_cast<int> (songList.rows().size()));
        // This goes past the frame and the drag controller, so it leaves libraryClears alone. The
        // recorded calls are the yardstick for what a drop should cause, and the caller has to
        // clear them before it performs that drop.
        editing::insertSongs (mix, songList, index, handles);
        return FakeEngine::instance().calls();
    }

    uitest::ManualFrameClock frames;
    uitest::FakeMenuHost menus;
    kit::DragController drags;
    kit::Notifier libraryChanged;
    // The order of these members matters. The canvas and the registry are initialised from the
    // objects declared above them, and the frame comes after them all since it is built on the
    // canvas, menus, registry and drags.
    editing::MixEditorState editorState { mix };
    editing::TimelineViewport viewport { 800.0, 20.0 };
    editing::SongListModel songList { mix };
    editor::CanvasState canvas { editorState, viewport, songList };
    editing::MixClipboard clipboard;
    editing::EditorActionRegistry registry { editorState, clipboard, bridge::Handle<ProjectHandle> {}, &songList };
    std::unique_ptr<editor::MixSongListFrame> frame;
    int libraryClears = 0;
};

// Drags songs to `local` and drops them there through the drag controller.
bool dragSongsTo (FrameFixture& f, const kit::DragData& data, QPoint local)
{
    // Positions are given in the frame's own coordinates and mapped to the screen for the
    // controller. The result is that of the drop, which tells the tests whether the songs were
    // taken.
    f.drags.begin (data);
    f.drags.moveTo (f.global (local));
    return f.drags.drop (f.global (local));
}

// The caller owns the result. Qt's drag events only point to the mime data, so it must live until
// the last event that carries it has been sent.
QMimeData* filesMime (const QList<QUrl>& urls)
{
    auto* mime = new QMimeData;
    mime->setUrls (urls);
    return mime;
}

TEST (MixSongListFrame, AnEmptyMixShowsTheDropHintAndStillTakesLibrarySongs)
{
    FrameFixture f (0);
    const auto& hint = f.frame->dropHint();
    EXPECT_TRUE (hint.isVisible());
    std::vector<QString> texts;
    // Pieces without text are left out, so only the wording and its order are compared.
    for (const auto& piece : hint.pieces())
        if (! piece.text.isEmpty())
            texts.push_back (piece.text);
    EXPECT_EQ (texts, (std::vector<QString> { "Drop", " audio files", " or songs from ", "Music Library" }));

    // With no rows, index 0 is both the start and the end of the mix. The expected calls are taken
    // first, and the engine is then scripted afresh so that the drop's own calls stand alone.
    const auto expected = f.insertCalls (0, { analysedSong });
    FakeEngine::instance().reset();
    scriptMix (0);
    // The point lies in the middle of the hint, so this also shows that the hint does not keep the
    // drop from the frame.
    EXPECT_TRUE (dragSongsTo (f, songsDrag ({ analysedSong }), hint.geometry().center()));
    EXPECT_EQ (FakeEngine::instance().lastTextArgument ("mix_beginNewTransaction"), "Insert Songs");
    EXPECT_EQ (FakeEngine::instance().calls(), expected);
    EXPECT_EQ (f.libraryClears, 1);
}

// Below the rows songs join the mix at its end, and the dragged songs are the ones that go in:
// a drag from the decks playlist leaves the library's selection empty or stale.
TEST (MixSongListFrame, SongsDroppedBelowTheRowsGoToTheEndOfTheMix)
{
    FrameFixture f (3);
    ASSERT_EQ (f.frame->panel().rowCount(), 3);
    // 30 pixels under the last row, in frame coordinates: past the top margin and the three rows,
    // but still inside the frame.
    const QPoint below (100, editor::MixSongListFrame::topMargin + 3 * rowHeight + 30);
    const auto expected = f.insertCalls (3, { analysedSong });
    FakeEngine::instance().reset();
    scriptMix (3);

    // The steps of dragSongsTo are taken one by one here, because the hover and the dimmed list
    // can only be seen between the move and the drop.
    f.drags.begin (songsDrag ({ analysedSong }));
    f.drags.moveTo (f.global (below));
    EXPECT_TRUE (f.frame->isHovered());
    EXPECT_EQ (f.frame->listOpacity(), 0.5);
    EXPECT_TRUE (f.drags.drop (f.global (below)));
    EXPECT_FALSE (f.frame->isHovered());
    EXPECT_EQ (f.frame->listOpacity(), 1.0);
    EXPECT_EQ (FakeEngine::instance().calls(), expected) << "one insert at the entry count";
    EXPECT_EQ (f.libraryClears, 1);

    // Over a row the row takes the drop at its place, not at the end.
    FakeEngine::instance().reset();
    scriptMix (3);
    // The row's centre is known in panel coordinates and has to be mapped to the frame, which
    // starts further up by the top margin. A drop on row 0 goes in beside that row, so its calls
    // cannot equal those of an insert at index 3.
    const auto atRow = f.frame->panel().mapTo (f.frame.get(), f.frame->panel().rowRect (0).center());
    EXPECT_TRUE (dragSongsTo (f, songsDrag ({ analysedSong }), atRow));
    EXPECT_NE (FakeEngine::instance().calls(), expected);
    EXPECT_EQ (FakeEngine::instance().lastTextArgument ("mix_beginNewTransaction"), "Insert Songs");

    // Other drags are refused below the rows.
    EXPECT_FALSE (dragSongsTo (f, kit::DragData { QStringLiteral ("items"), 1, {} }, below));
    // The kind is right here, but there is nothing to insert.
    EXPECT_FALSE (dragSongsTo (f, songsDrag ({}), below));
}

TEST (MixSongListFrame, TheRowsScrollWithMarginsAtTopAndRight)
{
    FrameFixture f (12);
    auto& panel = f.frame->panel();
    const auto origin = panel.mapTo (f.frame.get(), QPoint (0, 0));
    EXPECT_EQ (origin.y(), editor::MixSongListFrame::topMargin);
    // The width is measured against the viewport and not the frame, so it holds whether or not a
    // scroll bar takes up room.
    EXPECT_EQ (panel.width(), f.frame->scrollArea().viewport()->width() - editor::MixSongListFrame::rightMargin);
    EXPECT_EQ (panel.height(), 12 * rowHeight);
    EXPECT_FALSE (f.frame->dropHint().isVisible());
    // The twelve rows are higher than the viewport, so there is a distance to scroll.
    EXPECT_GT (f.frame->scrollArea().verticalScrollBar()->maximum(), 0);
}

TEST (MixSongListFrame, WhileSongsAwaitAnalysisTheListDimsUnderARingAndRefusesFiles)
{
    FrameFixture f (2);
    // Taken before the import is pending, as the full-strength picture that the dimmed one is
    // measured against.
    const auto bright = f.image();
    f.canvas.pendingImport = std::make_unique<editing::PendingImport> (mix, std::vector { handleAt<SongHandle> (waitingSong) }, f.libraryChanged);
    // The notice alone is not enough for this check: the clock is stepped once so that the frame
    // can take up the new state.
    f.libraryChanged.notify();
    f.frames.frame();
    ASSERT_TRUE (f.frame->isBusy());
    EXPECT_EQ (f.frame->listOpacity(), 0.5);
    const auto& ring = f.frame->busyRing();
    EXPECT_TRUE (ring.isVisible());
    EXPECT_EQ (ring.size(), QSize (16, 16));
    // QRect::center rounds down. In the 320 by 400 frame it is (159, 199), which puts the 16 pixel
    // ring at x 152 to 167 and y 192 to 207.
    EXPECT_EQ (ring.geometry().center(), f.frame->rect().center());

    // The rows show at half strength, the ring in white over them.
    const auto dimmed = f.image();
    // The brightest pixel in the title's area stands for the strength of the text, whatever the
    // glyphs look like. The scan ends at x 139, left of the ring, so the ring's white cannot be
    // taken for text.
    const auto titlePixel = [&] (const QImage& image) {
        int brightest = 0;
        for (int y = 8; y < 8 + rowHeight; ++y)
            for (int x = 56; x < 140; ++x)
                brightest = std::max (brightest, qGray (image.pixel (x, y)));
        return brightest;
    };
    // Over black, half opacity halves the brightness: a peak of 200 should come out near 100, give
    // or take 20.
    EXPECT_NEAR (titlePixel (dimmed), titlePixel (bright) / 2, 20);
    bool white = false;
    // One white pixel anywhere in the ring's square is enough, so the check does not depend on
    // which part of the ring is drawn at the moment.
    for (int y = ring.y(); y < ring.y() + 16 && ! white; ++y)
        for (int x = ring.x(); x < ring.x() + 16 && ! white; ++x)
            white = uitest::pixelIs (dimmed, x, y, Qt::white, 30);
    EXPECT_TRUE (white);

    QMimeData* mime = filesMime ({ QUrl::fromLocalFile ("/music/a.wav") });
    QDragEnterEvent enter (QPoint (100, 100), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent (f.frame.get(), &enter);
    EXPECT_FALSE (enter.isAccepted());
    QDropEvent drop (QPointF (100, 100), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    // The drop is sent although the enter was refused, so the frame's drop handler is reached
    // directly and has to leave the files alone by itself.
    QApplication::sendEvent (f.frame.get(), &drop);
    EXPECT_EQ (FakeEngine::instance().callCount ("musicLibrary_queueToImportUserAudioFile"), 0);
    delete mime;

    // Ready again: full strength, no ring.
    FakeEngine::instance().setIntFor ("songMusicalAnatomy_hasAnalysed", waitingSong, 1);
    f.canvas.pendingImport.reset();
    f.libraryChanged.notify();
    f.frames.frame();
    EXPECT_FALSE (f.frame->isBusy());
    EXPECT_FALSE (f.frame->busyRing().isVisible());
    EXPECT_EQ (f.frame->listOpacity(), 1.0);
}

TEST (MixSongListFrame, DroppedFilesAreImportedInOrderAndOtherItemsSkipped)
{
    FrameFixture f (1);
    auto& fake = FakeEngine::instance();
    // No path is tied to this record, so both audio files lead to the same song 0x20.
    fake.setRecord ("musicLibrary_findSongInfoByPath", infoOf (analysedSong));
    // The import takes files that are there: two audio files in a folder of the test's own.
    const auto folder = std::filesystem::temp_directory_path() / ("mixwell-songlist-drop-" + std::to_string (::getpid()));
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    std::filesystem::create_directories (folder);
    const QString flac = QString::fromStdString ((folder / "b.flac").string()), wav = QString::fromStdString ((folder / "a.wav").string());
    // The stream is a temporary and closes at the end of the statement, so the file is complete on
    // disk before the import looks for it.
    std::ofstream (flac.toStdString()) << "fLaC";
    std::ofstream (wav.toStdString()) << "RIFF";
    bridge::MusicLibraryService library;
    bridge::PlaylistLibraryService playlists;
    bridge::AudioImportService imports ({ library, playlists });
    f.canvas.importService = &imports;
    // Only two of the four can be imported: the text file has no supported extension and the web
    // address is no local file. The flac comes before the wav, against the alphabet, so sorted
    // results would show.
    std::unique_ptr<QMimeData> mime (filesMime ({ QUrl::fromLocalFile (flac), QUrl::fromLocalFile ("/music/notes.txt"),
                                                  QUrl ("https://example.org/c.wav"), QUrl::fromLocalFile (wav) }));

    QDragEnterEvent enter (QPoint (100, 100), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent (f.frame.get(), &enter);
    EXPECT_TRUE (enter.isAccepted());
    // The count covers all the dragged items, including the two that the import will skip.
    EXPECT_EQ (f.frame->draggedFiles.get(), 4);
    EXPECT_TRUE (f.frame->isHovered());
    EXPECT_EQ (f.frame->listOpacity(), 0.5);

    QDragLeaveEvent leave;
    QApplication::sendEvent (f.frame.get(), &leave);
    EXPECT_FALSE (f.frame->draggedFiles.get().has_value());
    EXPECT_FALSE (f.frame->isHovered());

    // The leave has cleared the drag state, so the frame needs a new enter before the drop, just
    // as in a real drag.
    QApplication::sendEvent (f.frame.get(), &enter);
    QDropEvent drop (QPointF (100, 100), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent (f.frame.get(), &drop);
    EXPECT_FALSE (f.frame->draggedFiles.get().has_value());
    EXPECT_FALSE (f.frame->isHovered());

    // The import goes on after the drop event returns. The engine calls and the pending import are
    // complete only once no run is in flight.
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return imports.runsInFlight() == 0; }));
    EXPECT_EQ (fake.callsStartingWith ("musicLibrary_queueToImportUserAudioFile("),
               (std::vector<std::string> { "musicLibrary_queueToImportUserAudioFile(" + flac.toStdString() + ")",
                                           "musicLibrary_queueToImportUserAudioFile(" + wav.toStdString() + ")" }));
    ASSERT_NE (f.canvas.pendingImport, nullptr) << "the files go to the mix through the pending import";
    // Two files were queued, but both were found as song 0x20, and the pending import names it
    // once.
    EXPECT_EQ (f.canvas.pendingImport->songs(), std::vector { handleAt<SongHandle> (analysedSong) });
    // The service is a local that ends before the fixture does, so the canvas must not keep a
    // pointer to it while the frame is torn down.
    f.canvas.importService = nullptr;
    std::filesystem::remove_all (folder);
}

TEST (MixSongListFrame, DraggedRowsShowA32PixelFeedback)
{
    FrameFixture f (3);
    auto& panel = f.frame->panel();
    // Sent to the row's own view under the point, as the window system would: the row passes
    // them on to the list.
    const auto press = [&] (QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QWidget* row = panel.rowView (local.y() / rowHeight);
        // A failed ASSERT leaves only this lambda, not the test around it.
        ASSERT_NE (row, nullptr);
        const QPoint inRow = row->mapFrom (&panel, local);
        QMouseEvent event (type, QPointF (inRow), QPointF (row->mapToGlobal (inRow)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent (row, &event);
    };
    struct Case
    {
        std::size_t extendTo;   // rows 0 to this are selected before the press on it
        const char* text;
    };
    // One dragged row is labelled with its title, several with their number. Extending to row 0
    // keeps the selection at that single row.
    for (const auto& c : { Case { 0, "Row" }, Case { 1, "2 songs" } })
    {
        f.songList.selectRow (0);
        f.songList.extendRowSelection (c.extendTo);
        const QPoint start (60, static_cast<int> (c.extendTo) * rowHeight + 20);
        press (QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        // The 10 pixel move is enough to begin a drag and still ends in the row that was pressed.
        press (QEvent::MouseMove, start + QPoint (0, 10), Qt::NoButton, Qt::LeftButton);
        ASSERT_TRUE (f.drags.isDragging());
        const auto* feedback = dynamic_cast<const editor::SongRowsDragFeedback*> (f.drags.feedback());
        ASSERT_NE (feedback, nullptr);
        EXPECT_EQ (feedback->height(), 32);
        EXPECT_EQ (feedback->text(), c.text);
        // The drag is cancelled before the button goes up, so the release drops nothing and the
        // rows keep their order for the next case.
        f.drags.cancel();
        press (QEvent::MouseButtonRelease, start + QPoint (0, 10), Qt::LeftButton, Qt::NoButton);
        f.songList.clearRowSelection();
    }
}

TEST (MixSongListFrame, HoverTileShowsItsGradientFaintlyAtRestAndFullyHovered)
{
    int taps = 0;
    editor::HoverTile tile ({ "assets/icons/plus.svg", "Add", 0.0, [&] { ++taps; } });
    const QSize size (120, 24);
    const QColor tileColour (0xEF, 0xFF, 0xAE);
    uitest::UiTestApp::render (tile, size);
    // Showing it offscreen may put the pointer over it: leave, then draw it as it rests.
    QEvent leave (QEvent::Leave);
    QApplication::sendEvent (&tile, &leave);
    QImage atRest (size, QImage::Format_ARGB32);
    // The image starts out transparent and QWidget::render paints the window background first, so
    // the faint gradient is blended over the palette's window colour.
    atRest.fill (Qt::transparent);
    tile.render (&atRest);
    EXPECT_EQ (tile.gradientOpacity(), 0.4);
    // At the left end the gradient is all EFFFAE: 40 % of it over the window behind.
    const QColor window = tile.palette().window().color();
    // With a window value of 240, the tile's blue of 174 gives 0.4 * 174 + 0.6 * 240 = 213.6,
    // rounded to 214.
    const auto blend = [] (int over, int under) { return static_cast<int> (std::lround (0.4 * over + 0.6 * under)); };
    uitest::expectPixel (atRest, 2, 12,
                         QColor (blend (tileColour.red(), window.red()), blend (tileColour.green(), window.green()),
                                 blend (tileColour.blue(), window.blue())),
                         5);

    QEnterEvent enter (QPointF (5, 5), QPointF (5, 5), tile.mapToGlobal (QPointF (5, 5)));
    QApplication::sendEvent (&tile, &enter);
    EXPECT_TRUE (tile.hovered());
    const auto hovered = uitest::UiTestApp::render (tile, size);
    EXPECT_EQ (tile.gradientOpacity(), 1.0);
    uitest::expectPixel (hovered, 1, 12, tileColour, 4);
    EXPECT_EQ (tile.cursor().shape(), Qt::PointingHandCursor);

    // Press and release together make one tap. As in Qt's own events, the button that goes up is
    // no longer among the held buttons of the release.
    for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease })
    {
        QMouseEvent event (type, QPointF (10, 10), QPointF (tile.mapToGlobal (QPoint (10, 10))), Qt::LeftButton,
                           type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent (&tile, &event);
    }
    EXPECT_EQ (taps, 1);
}
} // namespace
