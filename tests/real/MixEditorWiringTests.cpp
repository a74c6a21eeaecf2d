/*
 * Checks that the song list panel, the canvas, the viewport and the editor's session act as one
 * editor over a shared `MixEditorState`. Input goes in at one end, as a key step, a mouse click, a
 * menu choice or a library selection, and the result is read at the other, from the scroll, the
 * lane cursor, the selection and the mix's clips. The fixture builds the parts in order of
 * dependence and takes them down in reverse. The figures in the tests rest on its layout, so a
 * change to the canvas width, the beat scale or the song spacing changes them all.
 */
#include "tests/real/EngineFixture.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/LaneCommands.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/MoveOperation.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/SongPlacementCommands.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/ItemDropTarget.h"
#include "ui/editor/MixEditorCanvas.h"
#include "ui/editor/MixEditorContext.h"
#include "ui/editor/MixEditorSession.h"
#include "ui/editor/MixSongListPanel.h"
#include "ui/kit/DragController.h"
#include "ui/kit/LayerCanvas.h"
#include "ui/kit/MenuModel.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/UiTestApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace
{
using editing::EditItem;
using editing::EditorIntent;

constexpr int rowHeight = editor::MixSongListPanel::rowHeight;

// Sends the event straight to the widget and returns once it has been handled, so the caller can
// check the result without running the event loop.
void sendMouse (QWidget& widget, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event (type, QPointF (local), QPointF (widget.mapToGlobal (local)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent (&widget, &event);
}

// Clicks the middle of a row, counting from 0: row 2 is hit at two and a half row heights. The
// list must not be scrolled for this to hold.
void clickRow (QWidget& panel, int row, Qt::MouseButton button = Qt::LeftButton)
{
    const QPoint at (60, row * rowHeight + rowHeight / 2);
    sendMouse (panel, QEvent::MouseButtonPress, at, button, button);
    // Qt leaves the released button out of `buttons` on a release, hence `NoButton`. A right click
    // ends with the press, which is enough to open the row menu.
    if (button == Qt::LeftButton)
        sendMouse (panel, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

// Four songs of 100 beats at 0, 84, 168 and 252 on lanes 0, 1, 0 and 1, the song list beside a
// canvas 400 px wide at 8 px a beat (50 beats in view, 256 beats of content), and the editor's
// session over them. The songs added leave the library with the test.
class MixEditorWiring : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bridge = realtests::EngineFixture::instance().startedBridge();
        ASSERT_NE (bridge, nullptr);
        mix = realtests::newFourLaneMixOverAnyLibrary ("Editor wiring");
        ASSERT_FALSE (mix.isNull());
        list = std::make_unique<editing::SongListModel> (mix);
        // Adds its own songs of known length, so the positions do not depend on what the library
        // holds.
        const std::vector<bridge::Handle<SongHandle>> songs { realtests::addAnalysedSong (100), realtests::addAnalysedSong (100),
                                                              realtests::addAnalysedSong (100), realtests::addAnalysedSong (100) };
        editing::insertSongs (mix, *list, 0, songs);
        list->refresh();
        ASSERT_EQ (list->rows().size(), 4u);

        editorState = std::make_unique<editing::MixEditorState> (mix);
        canvas = std::make_unique<editor::MixEditorCanvas> (*editorState, viewport, *list);
        canvas->resize (400, 300);
        canvas->show();
        // The context and the session take references to the state, clipboard and canvas, and the
        // panel borrows the session's remove action, so this order of construction is needed.
        context = std::make_unique<editor::MixEditorContext> (*editorState, clipboard, bridge::Handle<ProjectHandle> {}, list.get());
        session = std::make_unique<editor::MixEditorSession> (*context, *canvas, window);
        panel = std::make_unique<editor::MixSongListPanel> (*list, *editorState, menus, session->actions().action (EditorIntent::remove),
                                                            drags);
        panel->resize (240, 4 * rowHeight);
        panel->show();
        QApplication::processEvents();
        // The expected scrolls are worked out for a view of 400 px starting at 0, so the canvas's
        // resize must have reached the viewport before a test starts.
        ASSERT_EQ (viewport.width(), 400.0);
        ASSERT_EQ (viewport.scrollPosition(), 0.0);
    }
    void TearDown() override
    {
        // Each part goes before the ones it refers to, and the added songs leave the library only
        // after the list and the editor over them are gone.
        panel.reset();
        session.reset();
        context.reset();
        canvas.reset();
        editorState.reset();
        list.reset();
        realtests::removeAddedSongs();
    }

    // The viewport's scroll, the canvas's own, and the lane cursor.
    struct Seen
    {
        double scroll, canvasScroll;
        std::optional<editing::RangeSelection> cursor;
    };
    Seen seen() const { return { viewport.scrollPosition(), canvas->layerCanvas().scrollX().get(), editorState->rangeSelection() }; }

    // This member shares its name with the namespace; `bridge::` still finds the namespace,
    // because lookup before `::` passes over variables.
    bridge::AudioEngineBridge* bridge = nullptr;
    bridge::Handle<MixHandle> mix;
    QWidget window;
    // Declared ahead of the owning pointers below, as are the clipboard, the menus and the drags,
    // so these outlive the parts that refer to them.
    editing::TimelineViewport viewport { 800.0, 8.0 };
    editing::MixClipboard clipboard;
    uitest::FakeMenuHost menus;
    kit::DragController drags;
    std::unique_ptr<editing::SongListModel> list;
    std::unique_ptr<editing::MixEditorState> editorState;
    std::unique_ptr<editor::MixEditorCanvas> canvas;
    std::unique_ptr<editor::MixEditorContext> context;
    std::unique_ptr<editor::MixEditorSession> session;
    std::unique_ptr<editor::MixSongListPanel> panel;
};

// Where a row's song lies in view or not: a song in view leaves the scroll, one outside is
// centred (its start at 200 px of 400); the cursor goes to its start on its first clip's lane.
struct Reveal
{
    int row;
    double scroll;
    std::int64_t lane;
    double start;
};

// Takes the expected scroll for both the viewport and the canvas, so a canvas that lags behind the
// viewport fails. The cursor must be an empty range, with start and end on the same beat.
void expectRevealed (const Reveal& step, double scroll, double canvasScroll, const std::optional<editing::RangeSelection>& cursor)
{
    SCOPED_TRACE (::testing::Message() << "row " << step.row);
    EXPECT_EQ (scroll, step.scroll);
    EXPECT_EQ (canvasScroll, step.scroll) << "the canvas follows the viewport";
    ASSERT_TRUE (cursor.has_value());
    EXPECT_EQ (cursor->lane, step.lane);
    EXPECT_EQ (cursor->range.start, step.start);
    EXPECT_EQ (cursor->range.end, step.start);
}
} // namespace

// Steps down three times and up once, each step starting from the scroll the last one left. Row 2
// starts at 168 × 8 = 1344 px, outside the view [472, 872), so it is centred at 1344 − 200 = 1144.
// Going back up, 672 px is outside [1144, 1544), and the scroll returns to 472.
TEST_F (MixEditorWiring, AKeyStepThroughTheSongListShowsTheSongAndPutsTheCursorAtItsStart)
{
    struct Step
    {
        bool up;
        Reveal reveal;
    };
    const Step steps[] = {
        { false, { 0, 0.0, 0, 0.0 } },     // no anchor yet: row 0, in view
        { false, { 1, 472.0, 1, 84.0 } },  // beat 84 is 672 px: out of [0, 400)
        { false, { 2, 1144.0, 0, 168.0 } },
        { true, { 1, 472.0, 1, 84.0 } },
    };
    for (const auto& step : steps)
    {
        list->step (step.up, false);
        EXPECT_EQ (list->selectedRows(), std::vector<std::size_t> { static_cast<std::size_t> (step.reveal.row) });
        const auto now = seen();
        expectRevealed (step.reveal, now.scroll, now.canvasScroll, now.cursor);
    }
}

TEST_F (MixEditorWiring, ARowClickShowsTheSongAndPutsTheCursorAtItsStart)
{
    const Reveal clicks[] = {
        { 2, 1144.0, 0, 168.0 },
        { 1, 472.0, 1, 84.0 },
        { 1, 472.0, 1, 84.0 }, // the only selected row again: it is shown all the same
        { 0, 0.0, 0, 0.0 },    // centring beat 0 stops at the content's start
    };
    for (const auto& click : clicks)
    {
        clickRow (*panel, click.row);
        const auto now = seen();
        expectRevealed (click, now.scroll, now.canvasScroll, now.cursor);
    }
}

TEST_F (MixEditorWiring, TheRowMenusRemoveAndTheDeleteKeyRunTheEditorsRemoveCommand)
{
    const auto songOfRow = [&] (std::size_t row) { return MIXWELL_ENGINE (mixClip_sourceSongInfo) (list->rows().at (row).song.clips.front()).song; };
    // Noted before anything is removed, because row numbers shift when a song goes while the
    // song's handle does not.
    const auto third = songOfRow (2);

    clickRow (*panel, 1, Qt::RightButton);
    const auto* remove = menus.last().menu.find ("Remove");
    ASSERT_NE (remove, nullptr);
    EXPECT_TRUE (remove->enabled);
    ASSERT_TRUE (menus.last().menu.choose ("Remove"));
    EXPECT_EQ (realtests::lastUndoName (mix), "Remove Songs");
    EXPECT_EQ (bridge::clipCountOf (mix), 3);
    EXPECT_TRUE (list->selectedRows().empty());

    // Brings the mix back to four clips so that the Delete key starts from the same mix; the list
    // is then refreshed so that row 2 is the third song again.
    editing::undo (mix);
    ASSERT_EQ (bridge::clipCountOf (mix), 4);
    list->refresh();
    clickRow (*panel, 2);
    QKeyEvent press (QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // The key goes to the canvas although the click was made in the panel: the row click must have
    // selected the song in the shared state for Delete to remove it.
    QApplication::sendEvent (canvas.get(), &press);
    EXPECT_EQ (realtests::lastUndoName (mix), "Remove Songs");
    ASSERT_EQ (list->rows().size(), 3u);
    for (std::size_t row = 0; row < 3; ++row)
        EXPECT_NE (songOfRow (row), third) << "the clicked song went";
}

// A song selected in the library or the decks list takes over from the canvas: a clip drag in
// progress ends and the canvas's items are emptied without a notice, so neither a drop nor a
// later Delete acts on clips the canvas no longer shows selected.
TEST_F (MixEditorWiring, ASongSelectedInTheLibraryOrTheDecksEmptiesTheCanvasSelection)
{
    bridge::SongListSelection library (bridge->musicLibraryService(), bridge->playlistLibraryService());
    bridge::SongListSelection decks (bridge->musicLibraryService(), bridge->playlistLibraryService());
    canvas->state().librarySelection = &library;
    canvas->state().decksSelection = &decks;
    canvas->state().drags = &drags;
    canvas->startLive ({});
    const auto song = bridge::SongRecord::fromInfo (MIXWELL_ENGINE (musicLibrary_songInfo) (0));

    enum class Change
    {
        selectLibrarySong,
        selectDecksSong,
        clearLibrary
    };
    struct Case
    {
        const char* name;
        Change change;
        bool emptied;
    };
    const Case cases[] = {
        { "a library song", Change::selectLibrarySong, true },
        { "a decks song", Change::selectDecksSong, true },
        { "no song anywhere", Change::clearLibrary, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both lists start each case empty, and this comes before the clip is selected, so that
        // the only change under test is the one in the switch.
        library.clearSelection (false);
        decks.clearSelection (false);
        const auto clip = bridge::clipOf (mix, 0);
        editorState->setSelection ({ EditItem::ofClip (clip) });
        // Sets up a clip drag by hand, with both the move operation and the controller's drag,
        // since the takeover has to end the two together.
        auto& state = canvas->state();
        state.move = std::make_unique<editing::MoveOperation> (*editorState, std::vector { EditItem::ofClip (clip) },
                                                               editorState->songsByLane(), 0, EditItem::ofClip (clip), 0.0);
        drags.begin (kit::DragData { editor::itemsDragKind, {}, {} });
        int notices = 0;
        // Listens only after the clip is selected, so that selection's own notice is not counted.
        auto listening = editorState->selectionChanged.listen ([&] { ++notices; });

        switch (c.change)
        {
            case Change::selectLibrarySong: library.selectSingle (song); break;
            case Change::selectDecksSong: decks.selectSingle (song); break;
            case Change::clearLibrary: library.clearSelection(); break;
        }

        EXPECT_EQ (notices, 0) << "the emptying is silent";
        EXPECT_EQ (editorState->selection().empty(), c.emptied);
        EXPECT_EQ (editorState->primaryItem().has_value(), ! c.emptied);
        EXPECT_EQ (state.move == nullptr, c.emptied) << "the drag's move";
        EXPECT_EQ (drags.isDragging(), ! c.emptied);
        // Remove reports whether it ran. With the selection emptied it finds nothing to do and the
        // mix keeps 4 clips; otherwise the selected clip goes and 3 are left.
        EXPECT_EQ (session->actions().invoke (EditorIntent::remove), ! c.emptied);
        EXPECT_EQ (bridge::clipCountOf (mix), c.emptied ? 4 : 3);
        if (! c.emptied)
            editing::undo (mix);

        // In the case that keeps the selection the drag and its move are still there, so they are
        // ended here.
        drags.cancel();
        state.move.reset();
    }
}
