/*
 * Checks which entries a song's context menu offers for one or several selected songs, and which
 * engine calls those entries lead to. A test scripts facts about songs into the shared FakeEngine,
 * selects songs, opens the menu and reads its rows back from the fake host by the token that open
 * returned. Actions run straight from an entry or through the host's choose. The recorded calls
 * are then compared as strings, so the order of songs and arguments matters as much as the call
 * itself.
 */
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/library/FileRelocationService.h"
#include "ui/library/SongRowMenu.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeFileDialogs.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>

#include <string>
#include <vector>

using uitest::FakeEngine;
using uitest::hex;

namespace
{
bridge::SongRecord recordOf (std::uintptr_t song)
{
    return bridge::SongRecord::fromInfo (SongInfo { 0, "Title", "Artist", 200.0, reinterpret_cast<SongHandle> (song) });
}

// A library of three songs (0x10, 0x11, 0x12 at indices 0 to 2), all on disk and analysed, and two
// playlists; the menu opens on a fake host.
class SongRowMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& fake = FakeEngine::instance();
        // The reset comes first because the engine outlives each fixture: anything scripted or
        // recorded earlier would otherwise still be there, and the tests count calls.
        fake.reset();
        fake.setInt ("musicLibrary_numberOfSongs", 3);
        for (std::uintptr_t i = 0; i < 3; ++i)
        {
            // The record is stored under the list index, the two facts below under the handle.
            // Index 1 and handle 0x11 therefore mean the same song, and both kinds of key have to
            // stay in step.
            fake.setRecord ("musicLibrary_songInfo", SongInfo { 0, "Title", "Artist", 200.0, reinterpret_cast<SongHandle> (0x10 + i) }, i);
            fake.setIntFor ("songInfo_existsOnDisk", 0x10 + i, 1);
            fake.setIntFor ("songInfo_annotationStatus", 0x10 + i, SONG_ANNOTATION_IDLE);
        }
        fake.setInt ("playlistLibrary_nrOfPlaylists", 2);
        fake.setPointerFor ("playlistLibrary_playlist", 0, reinterpret_cast<void*> (0x700));
        fake.setPointerFor ("playlistLibrary_playlist", 1, reinterpret_cast<void*> (0x701));
        window.resize (900, 700);
        window.show();
    }
    void TearDown() override { FakeEngine::instance().reset(); }

    // The token serves as the position in the host's list of shown menus. Rows of another kind
    // than entry are skipped, so an expected list holds labels alone, in the order shown.
    std::vector<QString> labels (int token) const
    {
        std::vector<QString> found;
        for (const auto& row : menus.shown().at (static_cast<std::size_t> (token)).menu.rows())
            if (row.kind == kit::MenuEntry::Kind::entry)
                found.push_back (row.label);
        return found;
    }

    bool has (int token, const QString& label) const
    {
        const auto all = labels (token);
        return std::find (all.begin(), all.end(), label) != all.end();
    }

    // Finds the parent by its label, then goes through its children in order, where the first
    // match wins. Null stands both for a missing parent and for a missing child.
    const kit::MenuEntry* submenuEntry (int token, const QString& parent, const QString& label) const
    {
        const auto* entry = menus.shown().at (static_cast<std::size_t> (token)).menu.find (parent);
        if (entry == nullptr)
            return nullptr;
        for (const auto& child : entry->submenu)
            if (child.label == label)
                return &child;
        return nullptr;
    }

    static std::vector<std::string> callsStartingWith (const std::string& prefix)
    {
        return FakeEngine::instance().callsStartingWith (prefix);
    }

    // The order of these members matters: later ones take references or pointers to earlier ones.
    // C++ builds them downwards and destroys them upwards, so the menu, which uses nearly all of
    // them, comes last.
    QWidget window;
    kit::DialogHost host { window };
    uitest::FakeMenuHost menus;
    uitest::FakeFileDialogs pickers;
    bridge::MusicLibraryService library;
    bridge::PlaylistLibraryService playlists;
    bridge::SongListSelection selection { library, playlists };
    library::FileRelocationService relocation { { library, &host, &pickers } };
    library::SongRowMenu menu { { selection, library, playlists, menus, &host, &relocation, {}, &window } };
};
} // namespace

// Two songs: nothing that acts on one song alone, no type checked; the type and playlist choices
// act on both, in selection order.
TEST_F (SongRowMenuTest, TwoSelectedSongsGetOnlyTheEntriesForMany)
{
    auto& fake = FakeEngine::instance();
    // Song 0x12 is missing on disk, queued and given stems. Selected by itself it would bring
    // entries such as "Relocate file..."; the second selected song is what has to keep them out.
    fake.setIntFor ("songInfo_existsOnDisk", 0x12, 0);
    fake.setIntFor ("songInfo_annotationStatus", 0x12, SONG_ANNOTATION_QUEUED);
    fake.setIntFor ("songInfo_areStemsAvailable", 0x12, 1);
    selection.selectSingle (recordOf (0x12));
    selection.toggle (recordOf (0x10));
    int notices = 0;
    // Listening starts once the selection is made, so the count leaves out any notice that
    // selecting sends. Setting the type of two songs must then give one notice, not one for each
    // song.
    auto listening = selection.listen ([&] { ++notices; });

    const auto token = menu.open ({ 100, 200 });
    EXPECT_EQ (menus.last().position, QPoint (100, 200));
    EXPECT_EQ (labels (token), (std::vector<QString> { "Add to playlist", "Type", "Show in Folder", "Remove" }));
    EXPECT_FALSE (submenuEntry (token, "Type", "Song")->checked);
    EXPECT_FALSE (submenuEntry (token, "Type", "Sample")->checked);

    submenuEntry (token, "Type", "Sample")->action();
    EXPECT_EQ (callsStartingWith ("songInfo_setIsSampleState"),
               (std::vector<std::string> { "songInfo_setIsSampleState(" + hex (0x12) + ", 1)", "songInfo_setIsSampleState(" + hex (0x10) + ", 1)" }));
    EXPECT_EQ (notices, 1) << "the rows show the new type";

    submenuEntry (token, "Add to playlist", "")->action();
    // The engine is told a song's library index, not its handle: 0x12 sits at index 2 and 0x10 at
    // index 0. The last argument is 1 for the final song only, so a run of additions tells the
    // listeners once.
    EXPECT_EQ (callsStartingWith ("playlist_addSongFromUserMusicLibrary"),
               (std::vector<std::string> { "playlist_addSongFromUserMusicLibrary(" + hex (0x700) + ", 2, 0)",
                                           "playlist_addSongFromUserMusicLibrary(" + hex (0x700) + ", 0, 1)" }))
        << "selection order, the listeners told with the last";
}

// One song: the entries that fit its state, in their order.
TEST_F (SongRowMenuTest, OneSongOffersWhatItsStateAllows)
{
    auto& fake = FakeEngine::instance();
    // Each state lists just what differs from SetUp. The whole list of labels is compared, so a
    // new menu entry has to be added to every case in which it appears.
    const struct
    {
        const char* name;
        std::vector<std::pair<const char*, std::int64_t>> state;
        std::vector<QString> expected;
    } cases[] = {
        { "unsplit, idle", {}, { "Add to playlist", "Type", "Show in Folder", "Split stems", "Remove" } },
        { "a stem", { { "songInfo_isStem", 1 } }, { "Add to playlist", "Type", "Show in Folder", "Remove" } },
        { "being split",
          { { "songInfo_isAnalysingStems", 1 }, { "songInfo_annotationStatus", SONG_ANNOTATION_ANALYSING } },
          { "Add to playlist", "Type", "Show in Folder", "Abort stem splitting", "Remove" } },
        { "queued", { { "songInfo_annotationStatus", SONG_ANNOTATION_QUEUED } }, { "Add to playlist", "Type", "Move to front of queue", "Show in Folder", "Remove" } },
        { "with stems", { { "songInfo_hasAnalysedStems", 1 }, { "songInfo_areStemsAvailable", 1 } },
          { "Add to playlist", "Type", "Show in Folder", "View stems", "Delete stem files", "Remove" } },
        { "stems missing", { { "songInfo_hasAnalysedStems", 1 }, { "songInfo_hasMissingStems", 1 } },
          { "Add to playlist", "Type", "Show in Folder", "Re-analyse stems", QString::fromUtf8 ("Relocate stems folder\u2026"), "Remove" } },
        { "its file missing", { { "songInfo_existsOnDisk", 0 }, { "songInfo_areStemsAvailable", 1 } },
          { "Relocate file...", "Add to playlist", "Type", "Show in Folder", "Remove" } },
    };
    for (const auto& c : cases)
    {
        // GoogleTest has already run this once; running it again clears what the last case
        // scripted, so one state cannot leak into the next. The menu host is not rebuilt, which is
        // why rows are read by the new token.
        SetUp();
        for (const auto& [name, value] : c.state)
            fake.setIntFor (name, 0x11, value);
        selection.selectSingle (recordOf (0x11));
        const auto token = menu.open ({});
        EXPECT_EQ (labels (token), c.expected) << c.name;
    }

    SetUp();
    fake.setIntFor ("songInfo_isSample", 0x11, 1);
    selection.selectSingle (recordOf (0x11));
    const auto token = menu.open ({});
    EXPECT_FALSE (submenuEntry (token, "Type", "Song")->checked);
    EXPECT_TRUE (submenuEntry (token, "Type", "Sample")->checked);
    const auto* remove = menus.last().menu.find ("Remove");
    EXPECT_EQ (remove->textColour, QColor (0xE7, 0x35, 0x50));
    EXPECT_EQ (remove->hint, "Backspace");
}

// "Show in Folder" reveals after the menu has closed, every selected file in selection order.
TEST_F (SongRowMenuTest, ShowInFolderRevealsOnceTheMenuHasClosed)
{
    auto& fake = FakeEngine::instance();
    // The answer is made when the path is asked for, from the call just recorded. For
    // songInfo_path(0x11) the four characters after the bracket are 0x11, which gives
    // /music/0x11.wav. This needs handles that print as exactly four characters.
    fake.onCall ("songInfo_path", [] {
        auto& engine = FakeEngine::instance();
        const auto call = engine.calls().back();
        engine.setText ("songInfo_path", "/music/" + call.substr (call.find ('(') + 1, 4) + ".wav");
    });
    selection.selectSingle (recordOf (0x11));
    selection.toggle (recordOf (0x10));
    const auto token = menu.open ({});
    ASSERT_TRUE (menus.choose (token, "Show in Folder"));
    EXPECT_FALSE (menus.isOpen (token));
    EXPECT_TRUE (callsStartingWith ("kelvo_revealFileToUser").empty()) << "not while the menu closes";
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return callsStartingWith ("kelvo_revealFileToUser").size() == 2; }));
    EXPECT_EQ (callsStartingWith ("kelvo_revealFileToUser"),
               (std::vector<std::string> { "kelvo_revealFileToUser(/music/0x11.wav)", "kelvo_revealFileToUser(/music/0x10.wav)" }));
}

// Removing from the library confirms first, then takes the selected songs and their stems out
// in one call, the selected first, and leaves nothing selected; in a playlist it only removes
// them from the playlist.
TEST_F (SongRowMenuTest, RemovingConfirmsAndTakesTheStemsAlongInOneCall)
{
    auto& fake = FakeEngine::instance();
    // The stem key joins song and stem slot in one number, song × 8 + slot: 17 × 8 + 1 is 137 and
    // 17 × 8 + 3 is 139. Only slots 1 and 3 are filled, so the gap between them must be skipped.
    fake.setRecord ("songInfo_stem", SongInfo { 0, "", "", 0, reinterpret_cast<SongHandle> (0x31) }, 0x11 * 8 + 1);
    fake.setRecord ("songInfo_stem", SongInfo { 0, "", "", 0, reinterpret_cast<SongHandle> (0x33) }, 0x11 * 8 + 3);
    selection.selectSingle (recordOf (0x11));
    selection.toggle (recordOf (0x10));

    ASSERT_TRUE (menus.choose (menu.open ({}), "Remove"));
    auto* dialog = host.topDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->options().title, "Remove 2 songs from music library");
    EXPECT_EQ (library::SongRowMenu::removalTitle (1), "Remove 1 song from music library");
    EXPECT_GE (dialog->width(), 400);
    EXPECT_LE (dialog->width(), 600);
    EXPECT_GE (dialog->height(), 260);
    EXPECT_LE (dialog->height(), 560);
    EXPECT_TRUE (callsStartingWith ("musicLibrary_removeUserImportedSongs").empty()) << "nothing before the answer";

    auto* removeButton = dialog->findChild<QWidget*> ("Remove");
    ASSERT_NE (removeButton, nullptr);
    uitest::clickCentre (*removeButton);
    // Both selected songs come first, in selection order, then the two stems of 0x11; none are
    // scripted for 0x10. A single call string shows that all four went in together.
    EXPECT_EQ (callsStartingWith ("musicLibrary_removeUserImportedSongs"),
               std::vector<std::string> { "musicLibrary_removeUserImportedSongs(" + hex (0x11) + ", " + hex (0x10) + ", " + hex (0x31) + ", "
                                          + hex (0x33) + ")" });
    EXPECT_EQ (callsStartingWith ("songInfo_clearStemsAvailable").size(), 2u) << "each stem forgets its state";
    EXPECT_TRUE (selection.selectedSongs().empty());

    // In a playlist: the playlist's own removal, no dialog.
    selection.setShownPlaylist (uitest::handleAt<PlaylistHandle> (0x700));
    selection.selectSingle (recordOf (0x12));
    ASSERT_TRUE (menus.choose (menu.open ({}), "Remove"));
    EXPECT_EQ (callsStartingWith ("playlist_removeSongs").size(), 1u);
    // The engine was not reset after the dialog, so this count covers the whole test: it still
    // stands at 1, which shows that the second choice added no library removal.
    EXPECT_EQ (callsStartingWith ("musicLibrary_removeUserImportedSongs").size(), 1u);
}
