/*
 * Clicks, drags and deletes in the sidebar of a LibraryPage and checks the selection, the content
 * shown and the engine calls that follow. The helpers script the fake engine as a small library
 * whose playlist count changes when a playlist is created or removed, so the page reads the result
 * of its own calls. PageFixture does the scripting first and then builds the page over services
 * that the tests can also reach directly. What a click changes is mostly read from the shared
 * LibrarySelection.
 */
#include "ui/bridge/LibrarySelection.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/ShownSongsHolder.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/bridge/SongRecord.h"
#include "ui/editor/LibraryPage.h"
#include "ui/editor/LibrarySidebar.h"
#include "ui/kit/DragAutoScrollRegistry.h"
#include "ui/kit/DragController.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/TextSongRows.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace
{
using uitest::FakeEngine;
using bridge::LibraryTab;

constexpr std::uintptr_t firstPlaylist = 0x500;

// The engine's playlist library as a count that creating and removing playlists change, each
// playlist at 0x500 + its index.
void scriptPlaylists (std::int64_t count)
{
    auto& fake = FakeEngine::instance();
    // Sets the count and a handle for each playlist, and a null handle at the first index past the
    // end. Going from 3 to 2 playlists therefore also takes away the handle that index 2 had.
    auto place = [&fake] (std::int64_t n) {
        fake.setInt ("playlistLibrary_nrOfPlaylists", n);
        for (std::int64_t i = 0; i < n + 1; ++i)
            fake.setPointerFor ("playlistLibrary_playlist", static_cast<std::uint64_t> (i),
                                i < n ? reinterpret_cast<void*> (firstPlaylist + static_cast<std::uintptr_t> (i)) : nullptr);
    };
    place (count);
    // The hooks run when the page makes the call, long after this function has returned, so they
    // hold a copy of place; the fake itself lives on as a singleton.
    fake.onCall ("playlistLibrary_createNewPlaylist", [&fake, place] { place (fake.intResult ("playlistLibrary_nrOfPlaylists") + 1); });
    // Removing shortens the list at its end, whichever index was asked for: the playlists left are
    // again 0x500 and up. Tests see which one was deleted from the recorded call and not from the
    // handles.
    fake.onCall ("playlistLibrary_removePlaylist", [&fake, place] { place (fake.intResult ("playlistLibrary_nrOfPlaylists") - 1); });
}

// Library songs 0x100 + i; `missing` of them lie missing on disk.
void scriptLibrary (int count, std::vector<int> missing = {})
{
    auto& fake = FakeEngine::instance();
    fake.setInt ("musicLibrary_numberOfSongs", count);
    for (int i = 0; i < count; ++i)
    {
        const auto song = 0x100 + static_cast<std::uintptr_t> (i);
        // The record is found by the song's index, but whether its file exists is asked by the
        // song's handle. Song 1 is therefore 1 in the one and 0x101 in the other.
        fake.setRecord ("musicLibrary_songInfo", SongInfo { 0, "Title", "Artist", 180.0, reinterpret_cast<SongHandle> (song) },
                        static_cast<std::uint64_t> (i));
        const bool gone = std::find (missing.begin(), missing.end(), i) != missing.end();
        fake.setIntFor ("songInfo_existsOnDisk", song, gone ? 0 : 1);
    }
}

// A song record made without asking the engine. Two of them differ by their handle alone, which is
// what the drop test recognises them by.
bridge::SongRecord recordOf (std::uintptr_t song)
{
    return bridge::SongRecord::fromInfo (SongInfo { 0, "Title", "Artist", 180.0, reinterpret_cast<SongHandle> (song) });
}

// A plain struct and not a gtest fixture, so each test, and each case in a loop, can choose its
// own numbers of playlists and songs.
struct PageFixture
{
    explicit PageFixture (std::int64_t playlistCount, int songs = 2, std::vector<int> missing = {})
    {
        FakeEngine::instance().reset();
        scriptPlaylists (playlistCount);
        scriptLibrary (songs, std::move (missing));
        // The services are members and so already exist when this body starts; the page alone is
        // built after the scripting, and its first look at the engine finds the playlists and
        // songs.
        page.emplace (editor::LibraryPage::Services { selection, playlists, library, holder, librarySongs, decksSongs, registry, menus, drags,
                                                      [] (QWidget* parent) { return std::make_unique<uitest::TextSongRows> (parent); } });
        page->resize (900, 600);
        page->show();
        uitest::UiTestApp::processEvents();
    }
    ~PageFixture()
    {
        // The page refers to all the services, so it goes before them and before the engine's
        // values do.
        page.reset();
        FakeEngine::instance().reset();
    }

    editor::LibrarySidebar& sidebar() { return page->sidebar(); }

    // A left click at a point in the sidebar's own coordinates, as the rect functions of the
    // sidebar give them.
    void click (QPoint local)
    {
        uitest::sendMouse (sidebar(), QEvent::MouseButtonPress, local, Qt::LeftButton);
        uitest::sendMouse (sidebar(), QEvent::MouseButtonRelease, local, Qt::NoButton);
    }

    QImage grab() { return sidebar().grab().toImage(); }

    // Declared first, so it exists before the services are built and outlives them.
    uitest::ManualFrameClock frames;
    bridge::MusicLibraryService library;
    bridge::PlaylistLibraryService playlists;
    bridge::LibrarySelection selection;
    bridge::ShownSongsHolder holder;
    bridge::SongListSelection librarySongs { library, playlists };
    bridge::SongListSelection decksSongs { library, playlists };
    kit::DragAutoScrollRegistry registry;
    uitest::FakeMenuHost menus;
    kit::DragController drags;
    // Optional so that the constructor's body can decide when it is built and the destructor's
    // body when it goes.
    std::optional<editor::LibraryPage> page;
};
} // namespace

TEST (LibraryPage, TabsAndPlaylistsSelectByClickAndPickTheContent)
{
    PageFixture f (2);
    // The page starts on the music tab, which shows the song list.
    EXPECT_EQ (f.page->shownContent(), &f.page->songList());

    f.click (f.sidebar().tabRect (LibraryTab::mixes).center());
    EXPECT_EQ (f.selection.tab(), LibraryTab::mixes);
    EXPECT_EQ (f.page->shownContent(), &f.page->mixesBox());

    f.click (f.sidebar().playlistRect (1).center());
    EXPECT_EQ (f.selection.playlist(), 1);
    // A tab and a playlist exclude each other: selecting one empties the other. Playlists share
    // the song list with the music tab, so the content goes back to it.
    EXPECT_FALSE (f.selection.tab().has_value());
    EXPECT_EQ (f.page->shownContent(), &f.page->songList());
}

TEST (LibraryPage, CreatePlaylistSelectsTheNewOneNamedNewPlaylist)
{
    PageFixture f (0);
    f.click (f.sidebar().createRect().center());
    // The hook has raised the count from 0 to 1, so the new playlist is the last one, at index 0.
    EXPECT_EQ (f.selection.playlist(), 0);
    EXPECT_EQ (f.sidebar().playlistRowCount(), 1);
    ASSERT_EQ (FakeEngine::instance().callsOf ("playlist_changeName").size(), 1u);
    EXPECT_EQ (FakeEngine::instance().lastTextArgument ("playlist_changeName"), "New Playlist");
}

TEST (LibraryPage, CreatePlaylistThatTheEngineRefusedSelectsNothing)
{
    PageFixture f (0);
    // Takes the place of the scripted hook: the call is still made, but the count stays 0. The
    // page has to notice this from the library and leave the selection on the tab it had.
    FakeEngine::instance().onCall ("playlistLibrary_createNewPlaylist", [] {});
    f.click (f.sidebar().createRect().center());
    EXPECT_EQ (f.selection.tab(), LibraryTab::music);
    EXPECT_FALSE (f.selection.playlist().has_value());
}

TEST (LibraryPage, DeletingMovesTheSelectionBeforeTheLibraryDeletes)
{
    struct Case
    {
        const char* name;
        std::int64_t count;
        std::optional<int> selected;   // none: the music tab
        int deleted;
        std::optional<int> expected;   // none: the music tab
        // Whether listeners are to hear of a change, which is not the same as another playlist
        // being shown: deleting the first of three leaves index 0 selected.
        bool selectionMoves;
    };
    // Deleting at or before the selected index moves the selection down by one, but not below 0: 2
    // becomes 1 when 0 or 2 is deleted. A deletion after it changes nothing. When no playlist is
    // left, the music tab takes over.
    const Case cases[] = {
        { "the only one, selected", 1, 0, 0, std::nullopt, true },
        { "the first of several, selected", 3, 0, 0, 0, false },
        { "the selected one of several", 3, 2, 2, 1, true },
        { "after the selected one", 3, 1, 2, 1, false },
        { "before the selected one", 3, 2, 0, 1, true },
        { "while a tab is selected", 2, std::nullopt, 0, std::nullopt, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PageFixture f (c.count);
        if (c.selected)
            f.selection.selectPlaylist (*c.selected);
        std::vector<std::string> order;
        // Listening starts after the case's own selection is made, so that change is not recorded.
        auto listening = f.selection.listen ([&] { order.push_back ("selection"); });
        // This hook replaces the scripted one, since it has to note the moment of the call. It
        // still lowers the count, because the page reads it afterwards.
        FakeEngine::instance().onCall ("playlistLibrary_removePlaylist", [&] {
            order.push_back ("remove");
            FakeEngine::instance().setInt ("playlistLibrary_nrOfPlaylists", c.count - 1);
        });

        f.sidebar().deletePlaylist (c.deleted);

        EXPECT_EQ (f.selection.playlist(), c.expected);
        if (! c.expected)
        {
            EXPECT_EQ (f.selection.tab(), LibraryTab::music);
        }
        EXPECT_EQ (FakeEngine::instance().callsOf ("playlistLibrary_removePlaylist"), std::vector<std::string> { "playlistLibrary_removePlaylist(" + std::to_string (c.deleted) + ")" });
        // The order matters when the last one is deleted: with 2 of 3 selected, removing first
        // would leave the selection at an index that no longer exists while the library reports
        // its change.
        const std::vector<std::string> moved { "selection", "remove" };
        const std::vector<std::string> kept { "remove" };
        EXPECT_EQ (order, c.selectionMoves ? moved : kept);
    }
}

TEST (LibraryPage, ThePlaylistMenuDeletes)
{
    PageFixture f (2);
    f.selection.selectPlaylist (1);
    const auto at = f.sidebar().playlistRect (1).center();
    // The press alone opens the menu; no release is sent.
    QMouseEvent press (QEvent::MouseButtonPress, at, f.sidebar().mapToGlobal (at), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent (&f.sidebar(), &press);
    ASSERT_EQ (f.menus.openCount(), 1);
    // A copy, so choosing works on this one whatever the menu host does with its own.
    auto menu = f.menus.last().menu;
    ASSERT_TRUE (menu.choose (QStringLiteral ("Delete")));
    EXPECT_EQ (FakeEngine::instance().callsOf ("playlistLibrary_removePlaylist"), std::vector<std::string> { "playlistLibrary_removePlaylist(1)" });
    // Playlist 1 was selected and deleted, so the selection moves to 0, as in the cases above.
    EXPECT_EQ (f.selection.playlist(), 0);
}

TEST (LibraryPage, MissingBadgeShowsWhileASongIsMissingAndGoesWhenNone)
{
    PageFixture f (0, 3, { 1 });
    ASSERT_TRUE (f.sidebar().showsMissingBadge());
    // Taken while the badge is shown, so the same place can be searched again once it is gone.
    const auto badge = f.sidebar().badgeRect();
    auto image = f.grab();
    // Counts pixels close to the badge's colour instead of testing a single one, since the edges
    // and the text of a badge are blended.
    EXPECT_GT (uitest::pixelsNear (image, badge, editor::LibrarySidebar::badgeColour(), 30), 10);

    // The library reports that the file came back: gone the next frame.
    FakeEngine::instance().setIntFor ("songInfo_existsOnDisk", 0x101, 1);
    // The changed value alone tells the page nothing: the library's notice and then a frame bring
    // it to the sidebar.
    f.library.libraryChanged.notify();
    f.frames.frame();
    EXPECT_FALSE (f.sidebar().showsMissingBadge());
    EXPECT_EQ (uitest::pixelsNear (f.grab(), badge, editor::LibrarySidebar::badgeColour(), 30), 0);
}

TEST (LibraryPage, ADragOfSongsFramesTheRowAndTheDropAddsTheDraggedSongs)
{
    PageFixture f (2);
    // The library's selection holds another song: the drop takes the dragged ones.
    f.librarySongs.selectSingle (recordOf (0x100));
    const auto row = f.sidebar().playlistRect (1);
    // The kind "songs" and a list of records as payload are what the playlist rows accept.
    f.drags.begin (kit::DragData { QStringLiteral ("songs"), std::vector<bridge::SongRecord> { recordOf (0x301), recordOf (0x302) }, {} });
    // The drag controller works in screen coordinates, so the row's centre is mapped from the
    // sidebar.
    f.drags.moveTo (f.sidebar().mapToGlobal (row.center()));
    EXPECT_EQ (f.sidebar().hoveredDropRow(), 1);

    const auto image = f.grab();
    // One sample on the top edge and one on the left edge, 1 px inside the row, show that it is
    // framed and not just underlined.
    uitest::expectPixel (image, row.center().x(), row.top() + 1, editor::LibrarySidebar::dropFrameColour(), 40);
    uitest::expectPixel (image, row.left() + 1, row.center().y(), editor::LibrarySidebar::dropFrameColour(), 40);

    EXPECT_TRUE (f.drags.drop (f.sidebar().mapToGlobal (row.center())));
    // A finished drop takes the frame away as well.
    EXPECT_FALSE (f.sidebar().hoveredDropRow().has_value());
    const auto playlist = uitest::hex (firstPlaylist + 1);
    // Row 1 is the playlist at 0x501. The songs go in one by one in the order they were dragged,
    // the last argument counting up from 0.
    EXPECT_EQ (FakeEngine::instance().callsOf ("playlist_addSong"), (std::vector<std::string> { "playlist_addSong(" + playlist + ", " + uitest::hex (0x301) + ", 0)",
                                                                             "playlist_addSong(" + playlist + ", " + uitest::hex (0x302) + ", 1)" }));
}

TEST (LibraryPage, OtherDragsAndDropsOffTheRowsAreRefused)
{
    PageFixture f (1);
    // Over a row, but of another kind and with a number as payload: no row may light up, and the
    // drop has to report false.
    f.drags.begin (kit::DragData { QStringLiteral ("rows"), 7, {} });
    f.drags.moveTo (f.sidebar().mapToGlobal (f.sidebar().playlistRect (0).center()));
    EXPECT_FALSE (f.sidebar().hoveredDropRow().has_value());
    EXPECT_FALSE (f.drags.drop (f.sidebar().mapToGlobal (f.sidebar().playlistRect (0).center())));

    // Now the kind is right and the place is wrong: the music tab is no playlist to add to.
    f.drags.begin (kit::DragData { QStringLiteral ("songs"), std::vector<bridge::SongRecord> { recordOf (0x301) }, {} });
    EXPECT_FALSE (f.drags.drop (f.sidebar().mapToGlobal (f.sidebar().tabRect (LibraryTab::music).center())));
    EXPECT_TRUE (FakeEngine::instance().callsOf ("playlist_addSong").empty());
}
