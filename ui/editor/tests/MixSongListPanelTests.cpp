/*
 * Checks how a shown MixSongListPanel turns mouse input, its row menu and drags into selection
 * changes and engine calls. PanelFixture scripts the FakeEngine with three overlapping songs and
 * builds the list, editor state, actions and panel over it. The helpers from send to click deliver
 * mouse events to the panel at once, and callsNamed picks the resulting calls out of the engine's
 * record. Selection is read from the SongListModel, whose callbacks the tests replace to see what
 * a click reveals. Drops are tested both by calling the panel directly and by dragging through the
 * DragController.
 */
#include "ui/bridge/SongRecord.h"
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editor/MixSongListPanel.h"
#include "ui/kit/DragController.h"
#include "ui/testing/FakeChangeClosures.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ManualFrameClock.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using uitest::FakeEngine;

// The number is repeated where a change of the mix is reported to the fake closures, so both
// places must keep the same value.
const auto mix = bridge::Handle<MixHandle> (reinterpret_cast<MixHandle> (std::uintptr_t (0x1000)));
constexpr int rowHeight = editor::MixSongListPanel::rowHeight;

// Three songs, each one clip of its own song (clip 0x100 + i, song 0x10 + i), on lanes 0, 1
// and 0: [0, 64], [48, 112] and [96, 160]; a transition length of 16. The library song 0x20 is
// analysed, 100 beats long.
void scriptMix()
{
    // Nothing is cleared here. The caller resets the engine first when it needs a clean record of
    // calls.
    auto& fake = FakeEngine::instance();
    fake.setInt ("mix_numLanes", 2);
    fake.setInt ("mix_nrOfClips", 3);
    fake.setInt ("mix_defaultTransitionLength", 16);
    // Each row has its own title, so a test can tell which song stands in which row.
    const char* titles[] = { "First", "Second", "Third" };
    for (int i = 0; i < 3; ++i)
    {
        const std::uintptr_t clip = 0x100 + static_cast<std::uintptr_t> (i);
        fake.setPointerFor ("mix_clip", static_cast<std::uint64_t> (i), reinterpret_cast<void*> (clip));
        fake.setIntFor ("mixClip_laneIndex", clip, i % 2);
        fake.setRecord ("mixClip_rangeOnMixInBeats", ::TimeRange { 48.0 * i, 48.0 * i + 64 }, clip);
        SongInfo source {};
        source.artist = "Artist";
        source.title = titles[i];
        source.song = reinterpret_cast<SongHandle> (std::uintptr_t (0x10 + i));
        fake.setRecord ("mixClip_sourceSongInfo", source, clip);
    }
    fake.setIntFor ("songMusicalAnatomy_hasAnalysed", 0x20, 1);
    // The song leads to a beat map and the map to its beat count. The 100 beats come back as the
    // length of the span that a dropped library song is cued with.
    fake.setPointerFor ("songMusicalAnatomy_beatMap", 0x20, reinterpret_cast<void*> (0x200));
    fake.setIntFor ("beatMap_nrOfBeats", 0x200, 100);
}

// The song's path as the engine gives it: a path of its own for each song.
void scriptPaths()
{
    auto& fake = FakeEngine::instance();
    // The hook sets the text while the call is being answered, taking the song from the call just
    // recorded. From "songInfo_path(0x12)" it cuts the four characters between the brackets and
    // sets "/music/0x12.wav".
    fake.onCall ("songInfo_path", [&fake] {
        const auto call = fake.calls().back();
        const auto song = call.substr (call.find ('(') + 1, call.find (')') - call.find ('(') - 1);
        fake.setText ("songInfo_path", "/music/" + song + ".wav");
    });
}

std::vector<std::string> callsNamed (const std::string& name)
{
    std::vector<std::string> found;
    // The bracket is part of the comparison, so a function whose name merely begins with the given
    // one is not counted. The calls stay in the order in which they were made.
    for (const auto& call : FakeEngine::instance().calls())
        if (call.starts_with (name + "("))
            found.push_back (call);
    return found;
}

// As in Qt, button is the one that changed and buttons are those held once the event has happened.
// A move during a drag thus passes NoButton with LeftButton held. The event is handled before this
// function returns.
void send (QWidget& widget, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers modifiers = {})
{
    QMouseEvent event (type, QPointF (local), QPointF (widget.mapToGlobal (local)), button, buttons, modifiers);
    QApplication::sendEvent (&widget, &event);
}

void press (QWidget& widget, QPoint local, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
{
    send (widget, QEvent::MouseButtonPress, local, button, button, modifiers);
}

void release (QWidget& widget, QPoint local, Qt::KeyboardModifiers modifiers = {})
{
    send (widget, QEvent::MouseButtonRelease, local, Qt::LeftButton, Qt::NoButton, modifiers);
}

void click (QWidget& widget, QPoint local, Qt::KeyboardModifiers modifiers = {})
{
    // Both halves carry the same modifiers. The panel acts on the press as well as on the release,
    // so tests that look in between call the two separately.
    press (widget, local, modifiers);
    release (widget, local, modifiers);
}

QPoint inRow (int row, int y = rowHeight / 2)
{
    // The y counts from the top of the given row, so inRow (2, 18) lies 18 pixels into the third
    // row. Without it the point is at half the row's height.
    return { 60, row * rowHeight + y };
}

kit::DragData librarySongs()
{
    bridge::SongRecord song;
    song.song = bridge::Handle<SongHandle> (reinterpret_cast<SongHandle> (std::uintptr_t (0x20)));
    song.namesSong = true;
    // The value has to be exactly a vector of song records. A drag of the same kind with another
    // type inside is refused, as a test below shows.
    return { QStringLiteral ("songs"), std::vector<bridge::SongRecord> { song }, {} };
}

// The editor's pieces over the fake mix and a shown panel over them; the row menu's "Remove" is
// the editor's remove action unless the test gives another.
struct PanelFixture
{
    explicit PanelFixture (std::optional<editing::EditorAction> remove = std::nullopt)
    {
        FakeEngine::instance().reset();
        uitest::FakeChangeClosures::instance().reset();
        // The engine is scripted before the models are made, so they find the three songs from the
        // start.
        scriptMix();
        list = std::make_unique<editing::SongListModel> (mix);
        editorState = std::make_unique<editing::MixEditorState> (mix);
        // The registry works on the editor state and the list, and the panel on both of them and
        // on the remove action, which fixes the order of construction.
        registry = std::make_unique<editing::EditorActionRegistry> (*editorState, clipboard, bridge::Handle<ProjectHandle> {}, list.get());
        panel = std::make_unique<editor::MixSongListPanel> (
            *list, *editorState, menus, remove ? std::move (*remove) : registry->action (editing::EditorIntent::remove), drags);
        // The 40 pixels under the third row belong to the panel but to no row, which gives the
        // tests a place to click or drop beside the songs.
        panel->resize (240, 3 * rowHeight + 40);
        panel->show();
        QApplication::processEvents();
    }
    ~PanelFixture()
    {
        // Each object goes before those it was built on, and all of them before the fakes are
        // cleared. A test may already have ended the panel itself, and resetting an empty pointer
        // does nothing.
        panel.reset();
        registry.reset();
        editorState.reset();
        list.reset();
        uitest::FakeChangeClosures::instance().reset();
        FakeEngine::instance().reset();
    }

    std::vector<std::size_t> selected() { return list->selectedRows(); }

    uitest::ManualFrameClock frames;
    uitest::FakeMenuHost menus;
    kit::DragController drags;
    std::unique_ptr<editing::SongListModel> list;
    std::unique_ptr<editing::MixEditorState> editorState;
    editing::MixClipboard clipboard;
    std::unique_ptr<editing::EditorActionRegistry> registry;
    std::unique_ptr<editor::MixSongListPanel> panel;
};

using Rows = std::vector<std::size_t>;
} // namespace

TEST (MixSongListPanel, ClicksSelectRowsThenRevealTheEntryAndPlaceTheCursorAtItsStart)
{
    PanelFixture f;
    ASSERT_EQ (f.panel->rowCount(), 3);
    EXPECT_EQ (f.panel->titleOfRow (1), "Second");
    EXPECT_EQ (f.panel->artistOfRow (1), "Artist");

    std::vector<bridge::TimeRange> revealed;
    std::vector<std::pair<std::int64_t, double>> cursors;
    // Both callbacks are replaced by recorders, so one click can be checked for the range it
    // reveals as well as for the lane and position of the cursor.
    f.list->revealRange = [&] (bridge::TimeRange range) { revealed.push_back (range); };
    f.list->setRangeSelection = [&] (std::int64_t lane, double position) { cursors.emplace_back (lane, position); };
    int notices = 0;
    auto listening = f.list->selectionChanged.listen ([&] { ++notices; });

    struct Step
    {
        int row;
        Qt::KeyboardModifiers modifiers;
        Rows selection;
        int notices;
    };
    // The steps build on each other in one fixture. Shift extends from the row that was last
    // clicked without it: from row 1 to row 2 gives 1 and 2, and later from row 2 to row 0 gives
    // all three.
    const Step steps[] = {
        { 1, {}, { 1 }, 1 },
        { 2, Qt::ShiftModifier, { 1, 2 }, 1 },
        { 2, {}, { 2 }, 1 },  // a click on one of several selected rows: that row alone
        { 2, {}, { 2 }, 0 },  // already the only one: no change, yet it still reveals
        { 0, Qt::ShiftModifier, { 0, 1, 2 }, 1 },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (testing::Message() << "row " << step.row << (step.modifiers ? " with Shift" : ""));
        // The count starts again for each step, since the table gives the notices of one click.
        // Press and release together may announce a change only once.
        notices = 0;
        const auto revealsBefore = revealed.size();
        click (*f.panel, inRow (step.row), step.modifiers);
        EXPECT_EQ (f.selected(), step.selection);
        EXPECT_EQ (notices, step.notices);
        ASSERT_EQ (revealed.size(), revealsBefore + 1);
        // For row 2 this is [96, 160], with the cursor on lane 0 at beat 96. The reveal goes by
        // the clicked row, even when the selection covers more.
        EXPECT_EQ (revealed.back(), (bridge::TimeRange { 48.0 * step.row, 48.0 * step.row + 64 }));
        ASSERT_EQ (cursors.size(), revealed.size());
        EXPECT_EQ (cursors.back(), (std::pair<std::int64_t, double> { step.row % 2, 48.0 * step.row }));
    }
}

TEST (MixSongListPanel, APressSelectsAnUnselectedRowAtOnceAndLeavesASelectedOneToTheClick)
{
    PanelFixture f;
    int reveals = 0;
    f.list->revealRange = [&] (bridge::TimeRange) { ++reveals; };

    press (*f.panel, inRow (1));
    EXPECT_EQ (f.selected(), (Rows { 1 }));
    EXPECT_EQ (reveals, 0) << "only the click reveals";
    release (*f.panel, inRow (1));
    EXPECT_EQ (reveals, 1);

    // Row 1 is the anchor left by the click before, so Shift on row 2 selects both. The next press
    // then falls on a row that is already selected.
    click (*f.panel, inRow (2), Qt::ShiftModifier);
    press (*f.panel, inRow (1));
    EXPECT_EQ (f.selected(), (Rows { 1, 2 })) << "a press on a selected row keeps the selection for a drag";
    release (*f.panel, inRow (1));
    // The press could still have become a drag of both rows. Only the release settles that it was
    // a click, and so the selection shrinks to the clicked row here.
    EXPECT_EQ (f.selected(), (Rows { 1 }));

    // Shift on an unselected row extends from the anchor at the press already.
    press (*f.panel, inRow (0), Qt::ShiftModifier);
    EXPECT_EQ (f.selected(), (Rows { 0, 1 }));
    release (*f.panel, inRow (0), Qt::ShiftModifier);
    EXPECT_EQ (f.selected(), (Rows { 0, 1 }));

    // Below the rows nothing happens.
    click (*f.panel, QPoint (60, 3 * rowHeight + 10));
    EXPECT_EQ (f.selected(), (Rows { 0, 1 }));
}

TEST (MixSongListPanel, TheRowMenuSelectsItsRowAndRevealsEachSelectedSongsFile)
{
    PanelFixture f;
    scriptPaths();
    // Rows 0 and 1 are selected first, so that the right press on row 2 has a selection to
    // replace. The menu opens on that press, without a release.
    click (*f.panel, inRow (0));
    click (*f.panel, inRow (1), Qt::ShiftModifier);

    const QPoint at = inRow (2);
    press (*f.panel, at, {}, Qt::RightButton);
    EXPECT_EQ (f.selected(), (Rows { 2 }));
    ASSERT_EQ (f.menus.openCount(), 1);
    const auto& shown = f.menus.last();
    EXPECT_EQ (shown.position, f.panel->mapToGlobal (at));

    std::vector<const kit::MenuEntry*> rows;
    // Focus sinks are entries in the menu's rows too, but not ones this test is about, so they are
    // left out before the count.
    for (const auto& row : shown.menu.rows())
        if (row.kind != kit::MenuEntry::Kind::focusSink)
            rows.push_back (&row);
    ASSERT_EQ (rows.size(), 3u);
    EXPECT_EQ (rows[0]->label, "Show in Folder");
    EXPECT_EQ (rows[0]->leadingIcon, "assets/icons/folder.svg");
    EXPECT_TRUE (rows[0]->enabled);
    EXPECT_EQ (rows[1]->kind, kit::MenuEntry::Kind::divider);
    EXPECT_EQ (rows[2]->label, "Remove");
    EXPECT_EQ (rows[2]->leadingIcon, "assets/icons/bin.png");
    EXPECT_EQ (rows[2]->textColour, QColor (231, 53, 80));
    EXPECT_TRUE (rows[2]->enabled);

    // Only row 2 is selected at this point, and its song is 0x12.
    ASSERT_TRUE (shown.menu.choose ("Show in Folder"));
    EXPECT_EQ (callsNamed ("kelvo_revealFileToUser"), (std::vector<std::string> { "kelvo_revealFileToUser(/music/0x12.wav)" }));

    // The entry reveals what is selected when it is chosen, each song's own file in row order.
    f.list->selectAllRows();
    // The menu is still the one opened over row 2. It finds all three songs now, so the selection
    // is read at the choice and not when the menu is built.
    ASSERT_TRUE (shown.menu.choose ("Show in Folder"));
    // The record was not cleared in between: the first entry is from the earlier choice, the other
    // three are from this one.
    EXPECT_EQ (callsNamed ("kelvo_revealFileToUser"),
               (std::vector<std::string> { "kelvo_revealFileToUser(/music/0x12.wav)", "kelvo_revealFileToUser(/music/0x10.wav)",
                                           "kelvo_revealFileToUser(/music/0x11.wav)", "kelvo_revealFileToUser(/music/0x12.wav)" }));
    EXPECT_EQ (FakeEngine::instance().freshTextsOutstanding(), 0) << "every path is freed";
}

TEST (MixSongListPanel, RemoveRunsTheEditorsRemoveCommandOverTheSelectedSongs)
{
    {
        PanelFixture f;
        press (*f.panel, inRow (1), {}, Qt::RightButton);
        ASSERT_TRUE (f.menus.last().menu.find ("Remove")->enabled);
        ASSERT_TRUE (f.menus.last().menu.choose ("Remove"));
        EXPECT_EQ (FakeEngine::instance().lastTextArgument ("mix_beginNewTransaction"), "Remove Songs");
        // Each song in this mix is a single clip, so removing one row takes one removeClip call.
        EXPECT_EQ (callsNamed ("mix_removeClip").size(), 1u);
        EXPECT_TRUE (f.selected().empty());
    }
    {
        // The counter is declared before the fixture because the action keeps a reference to it
        // and lives on inside the panel.
        int runs = 0;
        PanelFixture f (editing::EditorAction ([] { return false; }, [&] (const editing::IntentOptions&) { ++runs; }));
        press (*f.panel, inRow (1), {}, Qt::RightButton);
        const auto& menu = f.menus.last().menu;
        EXPECT_FALSE (menu.find ("Remove")->enabled);
        // A disabled entry refuses the choice itself, so the action cannot run even when its label
        // is chosen directly.
        EXPECT_FALSE (menu.choose ("Remove"));
        EXPECT_EQ (runs, 0);
    }
    {
        // A menu chosen after its panel ended runs nothing.
        PanelFixture f;
        press (*f.panel, inRow (1), {}, Qt::RightButton);
        // The menu is copied so that the choice below works on an object of the test's own after
        // the panel has gone.
        const auto menu = f.menus.last().menu;
        f.panel.reset();
        EXPECT_FALSE (menu.choose ("Remove"));
        EXPECT_EQ (FakeEngine::instance().callCount ("mix_beginNewTransaction"), 0);
    }
}

TEST (MixSongListPanel, LibrarySongsGoInBeforeTheFirstRowWithinItsTopTwelvePixelsElseAfterTheRow)
{
    struct Case
    {
        int y;
        double start;  // where the inserted song is cued
    };
    // The start is where the entry before the gap ends, less the transition of 16 beats: 64 - 16 =
    // 48 after row 0, 112 - 16 = 96 after row 1 and 160 - 16 = 144 after row 2. The top 12 pixels
    // count in the first row only, so 2 pixels into row 1 already means after row 1.
    for (const auto& c : { Case { 0, 0.0 }, Case { 11, 0.0 }, Case { 12, 48.0 }, Case { rowHeight - 1, 48.0 },
                           Case { rowHeight + 2, 96.0 }, Case { 2 * rowHeight + 30, 144.0 } })
    {
        SCOPED_TRACE (testing::Message() << "y " << c.y);
        // A drop changes the selection and the engine's record, so each case starts with a fixture
        // of its own.
        PanelFixture f;
        int libraryCleared = 0;
        f.panel->clearLibrarySelection = [&] { ++libraryCleared; };
        // There has to be a selection beforehand, or the check that a drop clears it would prove
        // nothing.
        f.list->selectRow (2);
        const QPointF at (60, c.y);
        EXPECT_TRUE (f.panel->dragMoved (librarySongs(), at, at, {}));
        ASSERT_TRUE (f.panel->dropped (librarySongs(), at, at, {}));
        EXPECT_EQ (FakeEngine::instance().lastTextArgument ("mix_beginNewTransaction"), "Insert Songs");
        const auto cues = callsNamed ("timeSpan_create");
        ASSERT_EQ (cues.size(), 1u);
        std::ostringstream expected;
        // A stream writes a whole double without decimals, so 48.0 appears as 48, in the same form
        // as in the engine's record.
        expected << "timeSpan_create(" << c.start << ", 100)";
        EXPECT_EQ (cues.front(), expected.str());
        EXPECT_EQ (libraryCleared, 1);
        EXPECT_TRUE (f.selected().empty());
        EXPECT_FALSE (f.panel->hoveredDropIndex());
    }
}

TEST (MixSongListPanel, DropsItCannotPlaceAreRefusedAndChangeNothing)
{
    PanelFixture f;
    f.list->selectRow (1);
    const QPointF belowTheRows (60, 3 * rowHeight + 10);
    const QPointF onRow (60, 10);
    kit::DragData otherPayload { QStringLiteral ("songs"), std::vector<int> { 1 }, {} };
    kit::DragData rowsOfAnotherList { QStringLiteral ("rows"), editor::DraggedSongRows { nullptr, { f.list->rows()[1].song } }, {} };
    kit::DragData files { kit::DragData::files, {}, { QUrl::fromLocalFile ("/music/a.wav") } };

    // A y of -1 divided by the row height and cut to an integer would give row 0. NaN is false in
    // every ordered comparison, so a check that only asks whether y is too small or too large
    // would let it pass.
    for (const QPointF at : { belowTheRows, QPointF (60, -1), QPointF (60, std::nan ("")) })
    {
        EXPECT_FALSE (f.panel->dragMoved (librarySongs(), at, at, {})) << at.y();
        EXPECT_FALSE (f.panel->dropped (librarySongs(), at, at, {})) << at.y();
    }
    // Each of these fails for a different reason: a known kind with the wrong type inside, rows
    // that name no list, and files, which this panel does not take.
    for (const auto* data : { &otherPayload, &rowsOfAnotherList, &files })
    {
        EXPECT_FALSE (f.panel->dragMoved (*data, onRow, onRow, {})) << data->kind.toStdString();
        EXPECT_FALSE (f.panel->dropped (*data, onRow, onRow, {})) << data->kind.toStdString();
    }
    // Rows whose selection changed under the drag would move other songs.
    kit::DragData staleRows { QStringLiteral ("rows"), editor::DraggedSongRows { f.list.get(), { f.list->rows()[0].song } }, {} };
    // The drag names this very list, but it carries the song of row 0 while row 1 is selected.
    EXPECT_FALSE (f.panel->dropped (staleRows, onRow, onRow, {}));

    // An accepted drop clears the selection, so the row that is still selected shows that none of
    // the refused ones got that far.
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_beginNewTransaction"), 0);
    EXPECT_EQ (f.selected(), (Rows { 1 }));
}

TEST (MixSongListPanel, DraggingARowThroughTheControllerReordersTheSongs)
{
    PanelFixture f;
    int drags = 0;
    auto listening = f.drags.changed.listen ([&] { ++drags; });

    // Row 2 dragged onto the top of row 0: it goes first.
    press (*f.panel, inRow (2));
    // Only a few pixels from the press at half height and still in the same row, so the press may
    // yet turn out to be a click.
    send (*f.panel, QEvent::MouseMove, inRow (2, 18), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE (f.drags.isDragging()) << "below the drag distance";
    send (*f.panel, QEvent::MouseMove, inRow (1), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE (f.drags.isDragging());
    EXPECT_EQ (f.drags.data()->kind, "rows");
    // The pointer form of any_cast gives null when the type differs and does not throw, so the
    // next line can report it as a plain failure.
    const auto* dragged = std::any_cast<editor::DraggedSongRows> (&f.drags.data()->value);
    ASSERT_NE (dragged, nullptr);
    EXPECT_EQ (dragged->songs, (std::vector<editing::Song> { f.list->rows()[2].song }));
    // The middle of row 1 means after row 1, which is index 2.
    EXPECT_EQ (f.panel->hoveredDropIndex(), std::optional<std::size_t> (2));

    // 4 pixels into the first row is within its top 12, so the drop index becomes 0, in front of
    // all songs.
    send (*f.panel, QEvent::MouseMove, inRow (0, 4), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ (f.panel->hoveredDropIndex(), std::optional<std::size_t> (0));
    int reveals = 0;
    f.list->revealRange = [&] (bridge::TimeRange) { ++reveals; };
    release (*f.panel, inRow (0, 4));

    EXPECT_FALSE (f.drags.isDragging());
    // One notice for the begin and one for the end. The moves in between, although they change the
    // drop index, add none.
    EXPECT_EQ (drags, 2);
    EXPECT_EQ (FakeEngine::instance().lastTextArgument ("mix_beginNewTransaction"), "Reorder Songs");
    EXPECT_FALSE (callsNamed ("mixClip_moveTo").empty());
    EXPECT_TRUE (f.selected().empty());
    EXPECT_EQ (reveals, 0) << "a drag is no click";

    // Dropped after itself: nothing moves, no step is recorded, the selection still clears.
    FakeEngine::instance().reset();
    scriptMix();
    // The first drop has changed the order, so the engine is scripted again and the list reads the
    // three songs afresh.
    f.list->refresh();
    press (*f.panel, inRow (1));
    // Low in row 1 means index 2, the gap right behind the dragged row itself, so the order would
    // stay as it is.
    send (*f.panel, QEvent::MouseMove, inRow (1, 38), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE (f.drags.isDragging());
    release (*f.panel, inRow (1, 38));
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_beginNewTransaction"), 0);
    EXPECT_TRUE (f.selected().empty());
}

TEST (MixSongListPanel, APanelEndingMidDragCancelsItsDrag)
{
    PanelFixture f;
    press (*f.panel, inRow (0));
    send (*f.panel, QEvent::MouseMove, inRow (2), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE (f.drags.isDragging());
    // The controller belongs to the fixture and outlives the panel. If the drag went on, it would
    // still refer to a panel that no longer exists.
    f.panel.reset();
    EXPECT_FALSE (f.drags.isDragging());
}

TEST (MixSongListPanel, TheRowsFollowTheListAtTheNextFrame)
{
    PanelFixture f;
    FakeEngine::instance().setInt ("mix_nrOfClips", 2);
    // The report names the mix by its handle's address, 0x1000. Until the clock moves, the panel
    // still shows the three rows it read before.
    uitest::FakeChangeClosures::instance().change (reinterpret_cast<const void*> (std::uintptr_t (0x1000)), 1);
    EXPECT_EQ (f.panel->rowCount(), 3) << "nothing is read while the engine reports";
    f.frames.frames (3);
    EXPECT_EQ (f.panel->rowCount(), 2);
    // The clip that fell away was the last one, so row 1 still holds the same song as before.
    EXPECT_EQ (f.panel->titleOfRow (1), "Second");
}

TEST (MixSongListPanel, ADragEndedElsewhereStartsNoOtherAndIsNoClick)
{
    PanelFixture f;
    int reveals = 0;
    f.list->revealRange = [&] (bridge::TimeRange) { ++reveals; };
    press (*f.panel, inRow (0));
    send (*f.panel, QEvent::MouseMove, inRow (1), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE (f.drags.isDragging());
    f.drags.cancel();
    // The button is still down and the pointer goes on to another row. The press that began the
    // cancelled drag must not begin a second one.
    send (*f.panel, QEvent::MouseMove, inRow (2), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE (f.drags.isDragging());
    // The release is at the point of the press, where it would pass for a click if the panel had
    // forgotten the drag that came between.
    release (*f.panel, inRow (0));
    EXPECT_EQ (reveals, 0);
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_beginNewTransaction"), 0);
}
