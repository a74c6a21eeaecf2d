/*
 * Sends mouse and key events to song tables and a search box, then checks the selection, the menus
 * opened and the reorder or sort calls that reached the fake engine. Most tests go through a table
 * fixture that supplies the table, its selection and a drag controller; two build a further table
 * on that same controller, one for a playlist and one filled by the library's list controller. A
 * drag is a press, a move that starts it, further moves and a release, in that order. The drop
 * turns into one engine call, and the call's logged text is what the tests compare.
 */
#include "ui/bridge/LibraryListController.h"
#include "ui/bridge/ShownSongsHolder.h"
#include "ui/kit/DragAutoScrollRegistry.h"
#include "ui/kit/SearchField.h"
#include "ui/library/SongDragImage.h"
#include "ui/library/SongSearchBox.h"
#include "ui/library/SongTableHeader.h"
#include "ui/library/tests/SongTableFixture.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{
using namespace librarytest;
using Rows = std::vector<int>;

// Returns the logged calls that begin with the name, in the order they were made. rfind with
// position 0 can match only at the start, so this is a prefix test: a longer function name with
// the same beginning would be found too.
std::vector<std::string> callsNamed (const char* name)
{
    std::vector<std::string> found;
    for (const auto& call : FakeEngine::instance().calls())
        if (call.rfind (name, 0) == 0)
            found.push_back (call);
    return found;
}
} // namespace

// The steps run on one table, so each builds on the selection before it. A plain click on row 1
// sets the start for the Shift click on row 3, giving 1 to 3; Control then takes row 2 out and
// adds row 5; a plain click on row 0 replaces everything, and repeating it does not deselect the
// row.
TEST (SongRowGestures, ClicksSelectAsADesktopListDoes)
{
    TableFixture f (6);
    struct Step
    {
        int row;
        Qt::KeyboardModifiers modifiers;
        // The whole selection expected after the step, in list order, not just what the step
        // changed.
        Rows selected;
    };
    for (const auto& step : std::vector<Step> { { 1, Qt::NoModifier, { 1 } },
                                                { 3, Qt::ShiftModifier, { 1, 2, 3 } },
                                                { 2, Qt::ControlModifier, { 1, 3 } },
                                                { 5, Qt::ControlModifier, { 1, 3, 5 } },
                                                { 0, Qt::NoModifier, { 0 } },
                                                { 0, Qt::NoModifier, { 0 } } })
    {
        f.click (f.inRow (step.row), step.modifiers);
        EXPECT_EQ (f.selected(), step.selected) << "row " << step.row;
    }
}

TEST (SongRowGestures, TheMenuOpensForTheSelectionAndTicksToggleTheirRow)
{
    // Declared before the fixture, whose menu callback refers to it, so it outlives the table.
    std::vector<QPoint> menus;
    TableFixture f (5, false, [&] (QPoint at) { menus.push_back (at); });

    // A secondary press on an unselected row selects it first.
    f.click (f.inRow (0));
    f.send (QEvent::MouseButtonPress, f.inRow (2), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ (f.selected(), (Rows { 2 }));
    ASSERT_EQ (menus.size(), 1u);
    // inRow gives a point on the table with its header, while the menu position is expected in
    // global coordinates, so the point is first moved onto the viewport and then mapped.
    EXPECT_EQ (menus.back(), f.table->viewport()->mapToGlobal (f.onViewport (f.inRow (2)).toPoint()));

    // On a row of a larger selection it keeps the selection.
    f.click (f.inRow (3), Qt::ShiftModifier);
    // The Shift range started at row 2, so a secondary press sets the start of a range just as a
    // plain click does.
    f.send (QEvent::MouseButtonPress, f.inRow (3), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ (f.selected(), (Rows { 2, 3 }));
    EXPECT_EQ (menus.size(), 2u);

    // With several selected the trailing column is a tick that takes its row out.
    const QPointF tick = f.table->trailingRect (3).center() + QPointF (0, library::SongTableHeader::totalHeight);
    // trailingRect is measured on the viewport, so the header's height was added to get a point
    // the fixture can click. The tick acts on row 3 alone and opens no menu, which is why the
    // count stays at 2.
    f.click (tick);
    EXPECT_EQ (f.selected(), (Rows { 2 }));
    EXPECT_EQ (menus.size(), 2u);

    // The menu button of a hovered row selects it alone and opens on the press.
    f.send (QEvent::MouseMove, f.inRow (4), Qt::NoButton, Qt::NoButton);
    const QPointF button = f.table->trailingRect (4).center() + QPointF (0, library::SongTableHeader::totalHeight);
    // The move without buttons before this made row 4 the hovered one. No release is sent, so the
    // menu has to open on the press itself.
    f.send (QEvent::MouseButtonPress, button, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ (f.selected(), (Rows { 4 }));
    EXPECT_EQ (menus.size(), 3u);
}

// Only the first row has a "before" position. A drop at y 6 in row 0 logs 0 as its last argument,
// but the same height in row 3 logs 1, so it lands after row 3. To put a song between rows 2 and
// 3, it is dropped on row 2.
TEST (SongRowGestures, ADropGoesBeforeTheFirstRowOnItsUpperHalfElseAfterTheRow)
{
    struct Case
    {
        const char* what;
        int target;
        double y;
        // The last argument of the logged call as text: "0" puts the songs before the target, "1"
        // after it.
        const char* after;
    };
    for (const auto& c : std::vector<Case> { { "upper half of row 0", 0, 6, "0" },
                                             { "lower half of row 0", 0, 30, "1" },
                                             { "upper half of row 3", 3, 6, "1" } })
    {
        // A new table for each case, because a drop clears the selection that the next case starts
        // from.
        TableFixture f (6);
        f.click (f.inRow (1));
        f.click (f.inRow (4), Qt::ControlModifier);
        // The drag starts on row 4, which is part of the selection, so it carries both row 1 and
        // row 4.
        f.drag (f.inRow (4), f.inRow (c.target, c.y));
        const auto reorders = callsNamed ("musicLibrary_reorderSongs");
        ASSERT_EQ (reorders.size(), 1u) << c.what;
        // The selected songs in list order, their count, the target and "after".
        EXPECT_EQ (reorders.front(), "musicLibrary_reorderSongs([" + hex (1) + " " + hex (4) + "], 2, " + hex (c.target) + ", " + c.after + ")")
            << c.what;
        // A finished drop leaves nothing behind: no selection, no running drag and no drag image.
        EXPECT_TRUE (f.selected().empty()) << c.what;
        EXPECT_FALSE (f.drags.isDragging());
        EXPECT_EQ (f.table->dragImage(), nullptr);
    }
}

TEST (SongRowGestures, DraggingAnUnselectedRowCarriesAndMovesItAlone)
{
    TableFixture f (6);
    // Rows 0 and 1 are selected, so the press on row 4 falls outside the selection and must not
    // bring them along.
    f.click (f.inRow (0));
    f.click (f.inRow (1), Qt::ShiftModifier);
    f.send (QEvent::MouseButtonPress, f.inRow (4), Qt::LeftButton, Qt::LeftButton);
    // Moving within the same row is enough to start the drag; the pointer need not reach another
    // row.
    f.send (QEvent::MouseMove, f.inRow (4, 34), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE (f.drags.isDragging());
    // The pointer form of any_cast gives null when the value has another type, so the check below
    // covers the payload's type as well as its presence.
    const auto* carried = std::any_cast<std::vector<SongRecord>> (&f.drags.data()->value);
    ASSERT_NE (carried, nullptr);
    EXPECT_EQ (*carried, (std::vector<SongRecord> { song (4) }));
    // Starting the drag also moves the selection to the dragged row.
    EXPECT_EQ (f.selected(), (Rows { 4 }));
    ASSERT_NE (f.table->dragImage(), nullptr);
    EXPECT_EQ (f.table->dragImage()->label(), "Title 4");
    f.send (QEvent::MouseMove, f.inRow (2), Qt::NoButton, Qt::LeftButton);
    f.send (QEvent::MouseButtonRelease, f.inRow (2), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ (callsNamed ("musicLibrary_reorderSongs"), (std::vector<std::string> { "musicLibrary_reorderSongs([" + hex (4) + "], 1, " + hex (2) + ", 1)" }));
}

TEST (SongRowGestures, AnotherListsDragIsRefusedAndMovesNothing)
{
    TableFixture f (6);
    // A second list beside it on the same drag controller: a playlist of other songs.
    bridge::SongListSelection otherSelection (f.library, f.playlists);
    // Shares the fixture's drag controller, so it can be offered a drag that began in the first
    // table. Its songs 10 to 12 are not among the first table's six.
    library::SongTable other ({ .selection = otherSelection,
                                .actions = library::SongTable::playlistActions (f.playlists, bridge::Handle<PlaylistHandle> (
                                                                                                 reinterpret_cast<PlaylistHandle> (0x900)),
                                                                                otherSelection),
                                .drags = f.drags });
    other.setGeometry (820, 0, 400, 400);
    other.show();
    other.showSongs ({ song (10), song (11), song (12) }, otherSelection);
    otherSelection.selectSingle (song (11));
    uitest::UiTestApp::processEvents();

    // Songs dragged from the library onto the playlist's rows.
    f.send (QEvent::MouseButtonPress, f.inRow (2), Qt::LeftButton, Qt::LeftButton);
    f.send (QEvent::MouseMove, f.inRow (2, 34), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE (f.drags.isDragging());
    const QPoint overOther = other.viewport()->mapToGlobal (QPoint (100, 20));
    // The drop target's methods are called directly, with a point inside the second table, to read
    // their answers. Both must refuse: dragMoved while hovering and dropped at the release.
    EXPECT_FALSE (other.dragMoved (*f.drags.data(), QPointF (100, 20), overOther, {}));
    EXPECT_FALSE (other.dropped (*f.drags.data(), QPointF (100, 20), overOther, {}));
    // Cancelling ends the drag without a release, so the first table gets no drop of its own that
    // would log a reorder.
    f.drags.cancel();
    EXPECT_TRUE (callsNamed ("playlist_reorderSongs").empty());
    EXPECT_TRUE (callsNamed ("musicLibrary_reorderSongs").empty());
    EXPECT_EQ (otherSelection.selectedSongs(), (std::vector<SongRecord> { song (11) })) << "its own selection untouched";

    // A drag of songs begun elsewhere (the canvas, a menu) is no drop of rows either.
    f.drags.begin ({ library::SongTable::songsKind, std::vector<SongRecord> { song (3) }, {} });
    // The payload has the right kind and song 3 is in this table, yet it is refused because the
    // drag did not begin with a press on one of the table's rows.
    EXPECT_FALSE (f.table->dragMoved (*f.drags.data(), f.onViewport (f.inRow (1)), {}, {}));
    EXPECT_FALSE (f.table->dropped (*f.drags.data(), f.onViewport (f.inRow (1)), {}, {}));
    f.drags.cancel();
    EXPECT_TRUE (callsNamed ("musicLibrary_reorderSongs").empty());
}

TEST (SongRowGestures, ADragNearTheBottomEdgeScrollsInStepsOf14Milliseconds)
{
    // Enough rows to overflow the table's height; with a short list the scroll bar would have no
    // range and its value could not rise above 0.
    TableFixture f (200);
    kit::DragAutoScrollRegistry registry;
    QObject owner;
    registry.registerArea ("music_library", owner, *f.table, kit::EdgeAutoScroller::Direction::down);
    f.drags.setAutoScroll (&registry);

    f.send (QEvent::MouseButtonPress, f.inRow (1), Qt::LeftButton, Qt::LeftButton);
    f.send (QEvent::MouseMove, f.inRow (1, 34), Qt::NoButton, Qt::LeftButton);
    const QPointF nearBottom (300, f.table->height() - 4);
    // The move before this one began the drag inside row 1; this one brings it to 4 pixels above
    // the bottom edge, where the scroller starts.
    f.send (QEvent::MouseMove, nearBottom, Qt::NoButton, Qt::LeftButton);
    ASSERT_NE (registry.activeScroller(), nullptr);
    EXPECT_EQ (registry.activeScroller()->stepDurationMs(), 14);
    // The scrolling is driven by time, so the event loop has to run before the value changes.
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return f.table->verticalScrollBar()->value() > 0; }));
    f.send (QEvent::MouseButtonRelease, nearBottom, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ (registry.activeScroller(), nullptr);
    // The registry is declared after the fixture and so destroyed before it. Detaching it keeps
    // the drag controller from holding a pointer to a registry that is gone.
    f.drags.setAutoScroll (nullptr);
}

TEST (SongRowGestures, TheSearchBoxStaysAnIconUntilPressedAndClosesWhenEmptied)
{
    kit::Value<QString> text;
    int cleared = 0;
    library::SongSearchBox box (text, [&] { ++cleared; });
    box.show();
    uitest::UiTestApp::processEvents();
    EXPECT_EQ (box.width(), library::SongSearchBox::collapsedWidth);
    EXPECT_FALSE (box.field().isVisible());

    box.expandNow();
    EXPECT_GT (box.width(), library::SongSearchBox::collapsedWidth);
    EXPECT_TRUE (box.field().isVisible());
    EXPECT_EQ (box.field().placeholderText(), "Search music");
    // A window that the platform never activates cannot give its field the focus, so an inactive
    // window is accepted too.
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return box.field().hasFocus() || ! box.isActiveWindow(); }));

    for (const QChar c : QStringLiteral ("128 am"))
    {
        // The key code is 0 and only the text is set: the field inserts the text, so one loop
        // covers digits, the space and letters.
        QKeyEvent key (QEvent::KeyPress, 0, Qt::NoModifier, QString (c));
        QCoreApplication::sendEvent (&box.field(), &key);
    }
    EXPECT_EQ (text.get(), "128 am");
    // The clear button empties the shared text and calls the callback once. The box narrows again
    // some time later, so its width is waited for.
    box.clearButton().click();
    EXPECT_EQ (text.get(), "");
    EXPECT_EQ (cleared, 1);
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return box.width() == library::SongSearchBox::collapsedWidth; }));
}

TEST (SongRowGestures, TheLibraryControllersTableTakesEveryGestureWhileItsRowsAreRebuilt)
{
    TableFixture f (5);
    auto& fake = FakeEngine::instance();
    fake.setInt ("musicLibrary_numberOfSongs", 5);
    // Static, so the c_str() pointers put into the records below stay valid for as long as
    // anything reads them.
    static const std::string titles[] { "Title 0", "Title 1", "Title 2", "Title 3", "Title 4" };
    for (int n = 0; n < 5; ++n)
        fake.setRecord ("musicLibrary_songInfo", SongInfo { 0, titles[n].c_str(), "Artist", 100.0, handleOf (n) }, static_cast<std::uint64_t> (n));
    // The library's own list, no explicit songs: what the controller computes is what the rows are.
    bridge::SongListSelection librarySelection (f.library, f.playlists), decksSelection (f.library, f.playlists);
    bridge::ShownSongsHolder holder;
    kit::DragAutoScrollRegistry registry;
    kit::Value<std::optional<std::int64_t>> index;
    kit::Value<QString> search;
    library::SongTable table ({ .selection = librarySelection,
                                .actions = library::SongTable::libraryActions (f.library, librarySelection),
                                .drags = f.drags });
    table.setGeometry (0, 0, 800, 400);
    table.show();
    // Fills the table while it is being constructed: the five songs are there on the next line,
    // with no showSongs call.
    bridge::LibraryListController controller ({ f.library, f.playlists, holder, librarySelection, decksSelection, registry }, index, search,
                                              table);
    ASSERT_EQ (table.songs().size(), 5u);

    // Points here are on the viewport, taken from rowRect, so no header height is added as it is
    // for the fixture's points.
    auto at = [&] (int row, double y = 20.0) { return QPointF (300, table.rowRect (row).top() + y); };
    auto send = [&] (QEvent::Type type, QPointF local, Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {}) {
        QMouseEvent event (type, local, table.viewport()->mapToGlobal (local), button, buttons, modifiers);
        QCoreApplication::sendEvent (table.viewport(), &event);
    };
    auto selectedRows = [&] {
        std::vector<int> rows;
        // Song n has the handle 0x100 + n, so taking 0x100 away gives the row: 0x103 becomes 3.
        for (const auto& each : librarySelection.selectedSongs())
            rows.push_back (static_cast<int> (each.song.address() - 0x100));
        return rows;
    };
    send (QEvent::MouseButtonPress, at (1), Qt::LeftButton, Qt::LeftButton);
    send (QEvent::MouseButtonRelease, at (1), Qt::LeftButton, Qt::NoButton);
    send (QEvent::MouseButtonPress, at (3), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    send (QEvent::MouseButtonRelease, at (3), Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ (selectedRows(), (Rows { 1, 2, 3 }));
    // Row 0 is outside the selected rows 1 to 3, so the secondary press replaces them.
    send (QEvent::MouseButtonPress, at (0), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ (selectedRows(), (Rows { 0 }));

    // A drag of an unselected row: the selection changes under the drag, the rows are rebuilt.
    send (QEvent::MouseButtonPress, at (4), Qt::LeftButton, Qt::LeftButton);
    send (QEvent::MouseMove, at (4, 34), Qt::NoButton, Qt::LeftButton);
    // By now the drag has changed the selection and the rows have been rebuilt, so the drag must
    // not depend on the rows as they were at the press. Row 4 still has to arrive after row 1.
    send (QEvent::MouseMove, at (1), Qt::NoButton, Qt::LeftButton);
    send (QEvent::MouseButtonRelease, at (1), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ (callsNamed ("musicLibrary_reorderSongs"),
               (std::vector<std::string> { "musicLibrary_reorderSongs([" + hex (4) + "], 1, " + hex (1) + ", 1)" }));
    EXPECT_TRUE (selectedRows().empty());
    // Called while the table, the selections and the registry given to the controller still exist.
    controller.end();
}

TEST (SongRowGestures, APlaylistsTableSortsAndReordersThatPlaylist)
{
    TableFixture f (4);
    const auto playlist = bridge::Handle<PlaylistHandle> (reinterpret_cast<PlaylistHandle> (0x900));
    // Uses the fixture's selection, so f.selected() below reports what this table selects. The
    // playlist's handle is fixed in the actions, which is how 0x900 becomes the first argument of
    // its engine calls.
    library::SongTable table ({ .selection = *f.selection, .actions = library::SongTable::playlistActions (f.playlists, playlist, *f.selection),
                                .drags = f.drags });
    table.setGeometry (0, 0, 800, 400);
    table.show();
    table.showSongs (songs (4), *f.selection);
    uitest::UiTestApp::processEvents();

    auto at = [&] (int row, double y = 20.0) { return QPointF (300, table.rowRect (row).top() + y); };
    auto send = [&] (QEvent::Type type, QPointF local, Qt::MouseButtons buttons) {
        QMouseEvent event (type, local, table.viewport()->mapToGlobal (local), Qt::LeftButton, buttons, {});
        QCoreApplication::sendEvent (table.viewport(), &event);
    };
    send (QEvent::MouseButtonPress, at (3), Qt::LeftButton);
    send (QEvent::MouseMove, at (3, 34), Qt::LeftButton);
    // Near the top of row 0, so the drop goes before the first row and the last argument logged is
    // 0.
    send (QEvent::MouseMove, at (0, 4), Qt::LeftButton);
    send (QEvent::MouseButtonRelease, at (0, 4), Qt::NoButton);
    EXPECT_EQ (callsNamed ("playlist_reorderSongs"),
               (std::vector<std::string> { "playlist_reorderSongs(0x900, [" + hex (3) + "], 1, " + hex (0) + ", 0)" }));
    EXPECT_TRUE (callsNamed ("musicLibrary_reorderSongs").empty());

    // Gives the sort something to clear; otherwise the final check on an empty selection would
    // pass without the sort doing anything.
    f.selection->selectSingle (song (2));
    // The heads are laid out for a width, and 800 is the width given to the table above. With
    // another value the point could fall on a different head.
    const QPointF tempo = library::SongTableHeader::heads (800)[6].box.center();
    QMouseEvent press (QEvent::MouseButtonPress, tempo, table.header().mapToGlobal (tempo), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent (&table.header(), &press);
    EXPECT_EQ (callsNamed ("playlist_sort"), (std::vector<std::string> { "playlist_sort(0x900, 3, 0)" }));
    EXPECT_TRUE (f.selected().empty());
}
