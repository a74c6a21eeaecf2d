/*
 * Checks how song lists are built, shared, selected and scrolled, and how the first export choices
 * are read from stored preferences. Candidates from the library or a playlist pass a category
 * filter and a text search; a list controller publishes the result in a holder that several lists
 * share. Further tests cover the views' rules on top: one selection emptying others, the playlist
 * index, drag scrolling and reveal requests. The engine is a process-wide fake, so its scripts and
 * call log must be reset between tests.
 */
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/DecksListController.h"
#include "ui/bridge/InitialExportChoices.h"
#include "ui/bridge/PreferenceKeys.h"
#include "ui/bridge/LibraryListController.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/PlaylistListController.h"
#include "ui/bridge/SelectionExclusivity.h"
#include "ui/bridge/ShownSongsHolder.h"
#include "ui/bridge/SongListCandidates.h"
#include "ui/bridge/SongListController.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/bridge/SongSearch.h"
#include "ui/bridge/SongRowsView.h"
#include "ui/kit/DragAutoScrollRegistry.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/TextSongRows.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using bridge::SongRecord;
using uitest::FakeEngine;

// Song n is the song handle 0x100 + n, titled "Title n" by "Artist n".
SongHandle handleOf (int n)
{
    return reinterpret_cast<SongHandle> (std::uintptr_t (0x100 + n));
}

// The fake's text scripts are keyed by this printed pointer, its numeric ones by the number 0x100
// + n.
std::string hex (int n)
{
    std::ostringstream out;
    out << static_cast<const void*> (handleOf (n));
    return out.str();
}

SongInfo infoOf (int n)
{
    // SongInfo carries bare character pointers, so the texts must outlive this call. Each song
    // uses two slots, 2n and 2n + 1, and the vector keeps its size so the strings never move; 4096
    // slots allow n from 0 to 2047.
    static std::vector<std::string> texts (4096);
    auto& title = texts[static_cast<std::size_t> (2 * n)];
    auto& artist = texts[static_cast<std::size_t> (2 * n + 1)];
    title = "Title " + std::to_string (n);
    artist = "Artist " + std::to_string (n);
    return SongInfo { 0, title.c_str(), artist.c_str(), 0.0, handleOf (n) };
}

SongRecord song (int n)
{
    return SongRecord::fromInfo (infoOf (n));
}

std::vector<int> numbersOf (const std::vector<SongRecord>& records)
{
    std::vector<int> numbers;
    for (const auto& record : records)
        numbers.push_back (static_cast<int> (record.song.address() - 0x100));
    return numbers;
}

// A holder without a list reads as an empty vector here. A test that has to tell null from an
// empty list compares the pointer itself.
std::vector<int> numbersOf (const bridge::ShownSongsHolder::Songs& songs)
{
    return songs != nullptr ? numbersOf (*songs) : std::vector<int> {};
}

/** What the search reads of song n. */
struct SongFacts
{
    std::string fileName;
    std::string key;
    double bpm = 0.0;
    // Without a beat map the song has no tempo text, whatever bpm says.
    bool hasBeatMap = true;
    bool analysing = false;
};

void script (int n, const SongFacts& facts)
{
    auto& fake = FakeEngine::instance();
    fake.setText ("songInfo_fileName@" + hex (n), facts.fileName);
    fake.setText ("songInfo_key@" + hex (n), facts.key);
    fake.setRealFor ("songInfo_bpm", 0x100 + n, facts.bpm);
    // The beat map only has to be non-null for these tests; false scripts a null pointer.
    fake.setPointerFor ("songMusicalAnatomy_beatMap", 0x100 + n, facts.hasBeatMap ? reinterpret_cast<void*> (0xbea7) : nullptr);
    fake.setIntFor ("songMusicalAnatomy_isAnalysing", 0x100 + n, facts.analysing ? 1 : 0);
}

// Song i is scripted at position i, so row numbers and song numbers agree in the library tests.
void scriptLibrary (int count)
{
    auto& fake = FakeEngine::instance();
    fake.setInt ("musicLibrary_numberOfSongs", count);
    for (int i = 0; i < count; ++i)
        fake.setRecord ("musicLibrary_songInfo", infoOf (i), static_cast<std::uint64_t> (i));
}

// Numbered from 0x500, clear of the song handles as long as song numbers stay below 0x400.
PlaylistHandle playlistHandle (int n)
{
    return reinterpret_cast<PlaylistHandle> (std::uintptr_t (0x500 + n));
}

using TextRows = uitest::TextSongRows;

class SongListTest : public ::testing::Test
{
protected:
    // The members are built before this runs, so whatever the services asked of the engine while
    // being built is out of the log when a test begins.
    void SetUp() override { FakeEngine::instance().reset(); }
    void TearDown() override { FakeEngine::instance().reset(); }

    bridge::MusicLibraryService library;
    bridge::PlaylistLibraryService playlists;
    // Shared by the lists a test creates. Those are locals of the test body, so they are gone
    // before the holder is.
    bridge::ShownSongsHolder holder;
};
} // namespace

TEST_F (SongListTest, EveryWordMustBeFoundInOneOfTheSongsTexts)
{
    struct Case
    {
        const char* what;
        SongFacts facts;
        const char* search;
        bool shown;
    };
    // Tempo 128.9 is searched as the text "128", and the key "Am" matches in any case, so "128 am"
    // finds both of its words. The file name counts up to its first dot, here "track".
    const SongFacts am128 { "track.mp3", "Am", 128.9, true, false };
    const std::vector<Case> cases {
        { "tempo cut to 128, key holding am", am128, "128 am", true },
        { "words in any order and case", am128, "AM 128", true },
        { "two spaces give an empty word, which matches", am128, "128  am", true },
        { "while analysed, neither the key nor the tempo", { "track.mp3", "Am", 128.9, true, true }, "128", false },
        { "while analysed, not the key", { "track.mp3", "Am", 128.9, true, true }, "am", false },
        { "but the name still", { "track.mp3", "Am", 128.9, true, true }, "track", true },
        { "no tempo text without a beat grid", { "track.mp3", "Am", 128.0, false, false }, "128", false },
        { "127.99 is 127", { "track.mp3", "Am", 127.99, true, false }, "128", false },
        { "a NaN tempo gives no text", { "track.mp3", "", std::nan (""), true, false }, "9223", false },
        { "an infinite tempo gives no text", { "track.mp3", "", std::numeric_limits<double>::infinity(), true, false }, "9223", false },
        { "a single space shows every song", { "", "", 0.0, false, false }, " ", true },
        { "the empty text shows every song", { "", "", 0.0, false, false }, "", true },
        { "a leading dot keeps the whole name", { ".hidden.mp3", "", 0.0, false, false }, "mp3", true },
        { "a leading dot: the name after it", { ".hidden.mp3", "", 0.0, false, false }, "hidden", true },
        { "several dots cut at the first", { "a.b.c.mp3", "", 0.0, false, false }, "b", false },
        { "the part before the first dot", { "Dub.Mix.wav", "", 0.0, false, false }, "dub", true },
        { "the artist", { "x.wav", "", 0.0, false, false }, "artist 7", true },
        { "the title", { "x.wav", "", 0.0, false, false }, "title", true },
        { "one word found nowhere hides the song", am128, "128 am zz", false },
    };
    // The song is number 7, so "Title 7" and "Artist 7" are searched too. No rejected word may
    // occur in them, or the case would prove nothing.
    for (const auto& c : cases)
    {
        FakeEngine::instance().reset();
        script (7, c.facts);
        const auto shown = bridge::searchSongs (bridge::SongList::of ({ song (7) }), c.search);
        EXPECT_EQ (shown.size() == 1, c.shown) << c.what << " (\"" << c.search << "\")";
    }
    // The analysing test comes first: a song being analysed is asked neither its key nor tempo.
    FakeEngine::instance().reset();
    script (7, { "track.mp3", "Am", 128.0, true, true });
    // "x" occurs in none of the song's texts, so the search cannot stop early at a match; the
    // missing calls below come from the analysing test alone.
    bridge::searchSongs (bridge::SongList::of ({ song (7) }), "x");
    EXPECT_EQ (FakeEngine::instance().callCount ("songInfo_key"), 0);
    EXPECT_EQ (FakeEngine::instance().callCount ("songInfo_bpm"), 0);
    EXPECT_EQ (FakeEngine::instance().freshTextsOutstanding(), 0) << "file names are freed";
}

TEST_F (SongListTest, APlaylistListsItsSongsThenTheirStemsByKind)
{
    auto& fake = FakeEngine::instance();
    fake.setInt ("playlist_nrOfSongs", 2);
    fake.setRecord ("playlist_song", infoOf (1), 0);
    fake.setRecord ("playlist_song", infoOf (2), 1);
    // Song 1 has vocals (2) and drums (1) stems, songs 11 and 12; song 2 has none.
    fake.setRecord ("songInfo_stem", infoOf (12), (0x100 + 1) * 8 + 2);
    // The record's key packs song and kind as handle * 8 + kind: 0x101 * 8 + 1 = 0x809 for the
    // drums and 0x80a for the vocals. Vocals are scripted first, yet drums must be listed first,
    // so the order comes from the kind.
    fake.setRecord ("songInfo_stem", infoOf (11), (0x100 + 1) * 8 + 1);

    const auto candidates = bridge::playlistCandidates (playlists, bridge::Handle<PlaylistHandle> (playlistHandle (0)));
    EXPECT_EQ (numbersOf (candidates.toVector()), (std::vector<int> { 1, 2, 11, 12 }));
    // A null playlist handle gives no candidates.
    EXPECT_TRUE (bridge::playlistCandidates (playlists, {}).empty());

    // The category filter keeps their order; with no category chosen stems are not shown.
    fake.setIntFor ("songInfo_isStem", 0x100 + 11, 1);
    fake.setIntFor ("songInfo_isStem", 0x100 + 12, 1);
    EXPECT_EQ (numbersOf (bridge::categoryFiltered (library, candidates).toVector()), (std::vector<int> { 1, 2 }));
    fake.setIntFor ("songInfo_stemType", 0x100 + 11, 1);
    fake.setIntFor ("songInfo_stemType", 0x100 + 12, 2);
    // Choosing the stems of song 1 turns the result round: its two stems pass and the ordinary
    // songs 1 and 2 drop out.
    library.songFilter.showStemsOf (song (1));
    EXPECT_EQ (numbersOf (bridge::categoryFiltered (library, candidates).toVector()), (std::vector<int> { 11, 12 }));
}

TEST_F (SongListTest, ListsSharingTheHolderRecomputeOncePerChangeAndNeverEachOther)
{
    scriptLibrary (4);
    for (int n = 0; n < 4; ++n)
        script (n, { "song " + std::to_string (n) + ".wav", "", 0.0, false, false });
    // Two separate search texts, so that a change of one can be seen to leave the other list
    // alone.
    kit::Value<QString> librarySearch, playlistSearch;
    int libraryBuilds = 0, otherBuilds = 0;
    auto libraryCandidates = [this] { return bridge::libraryCandidates (library); };
    // Creating a list computes it once, which is why both counters start at 1.
    bridge::SongListController first (library, holder, { &librarySearch, libraryCandidates, nullptr, {}, {} }, [&] { ++libraryBuilds; });
    bridge::SongListController second (library, holder, { &playlistSearch, libraryCandidates, nullptr, {}, {} }, [&] { ++otherBuilds; });
    EXPECT_EQ (libraryBuilds, 1);
    EXPECT_EQ (otherBuilds, 1);
    EXPECT_EQ (holder.listenerCount(), 2u);

    // Each recompute writes the holder; as the write is silent the other list is not set off.
    library.libraryChanged.notify();
    // Were the write to the holder told to its listeners, each list would set off the other again
    // and the counts would run past 2.
    EXPECT_EQ (libraryBuilds, 2);
    EXPECT_EQ (otherBuilds, 2);
    holder.notify();
    EXPECT_EQ (libraryBuilds, 3);
    EXPECT_EQ (otherBuilds, 3);
    // This compares the lists as objects, not by content. The second list registered later,
    // recomputed later and so wrote last.
    EXPECT_EQ (holder.shownSongs(), second.shownSongs()) << "the list that recomputed last";

    // Both words must match: "song" is in all four file names, "2" in the texts of song 2 alone.
    // The first list recomputes by itself and takes over the holder.
    librarySearch.set ("song 2");
    EXPECT_EQ (libraryBuilds, 4);
    EXPECT_EQ (otherBuilds, 3);
    EXPECT_EQ (numbersOf (first.shownSongs()), std::vector<int> { 2 });
    EXPECT_EQ (holder.shownSongs(), first.shownSongs());

    // A filter change tells the library's listeners: one recompute each.
    library.songFilter.showMusic();
    EXPECT_EQ (libraryBuilds, 5);
    EXPECT_EQ (otherBuilds, 4);

    // Ending a list must give back its listeners on the holder, the library and the search text;
    // one left over would call into an ended list.
    second.end();
    first.end();
    EXPECT_EQ (holder.listenerCount(), 0u);
    EXPECT_EQ (library.libraryChanged.listenerCount(), 0u);
    EXPECT_EQ (librarySearch.listenerCount(), 0u);
}

TEST_F (SongListTest, AnEndingListClearsTheHolderOnlyWhileItHoldsItsOwnSongs)
{
    scriptLibrary (3);
    auto& fake = FakeEngine::instance();
    fake.setInt ("playlist_nrOfSongs", 1);
    fake.setRecord ("playlist_song", infoOf (2), 0);
    kit::Value<QString> search;
    // Held by pointer so that this list can be ended while the library list, made later, lives on.
    auto playlist = std::make_unique<bridge::PlaylistListController> (
        library, playlists, holder, bridge::PlaylistListController::Kind::playlistView,
        bridge::PlaylistListController::Config { bridge::Handle<PlaylistHandle> (playlistHandle (0)), &search }, [] {});
    EXPECT_EQ (numbersOf (holder.shownSongs()), std::vector<int> { 2 });

    bridge::SongListController libraryList (library, holder, { &search, [this] { return bridge::libraryCandidates (library); }, nullptr, {}, {} },
                                            [] {});
    EXPECT_EQ (holder.shownSongs(), libraryList.shownSongs());

    // The playlist view ends after the library view wrote its list: the library's stays.
    playlist.reset();
    // An ending list compares the holder's list with its own before clearing. Clearing regardless
    // would empty the holder under the view that is now shown.
    EXPECT_EQ (holder.shownSongs(), libraryList.shownSongs());
    EXPECT_EQ (numbersOf (holder.shownSongs()), (std::vector<int> { 0, 1, 2 }));

    libraryList.end();
    // Here the holder still has the ending list's own songs, so it goes back to null rather than
    // to an empty list.
    EXPECT_EQ (holder.shownSongs(), nullptr);
    libraryList.end(); // a second end does nothing
}

TEST_F (SongListTest, APlaylistListFollowsItsPlaylistAndLogsItsSearch)
{
    auto& fake = FakeEngine::instance();
    fake.setInt ("playlist_nrOfSongs", 1);
    fake.setRecord ("playlist_song", infoOf (3), 0);
    kit::Value<QString> search;
    int builds = 0;
    const bridge::Handle<PlaylistHandle> first (playlistHandle (1)), second (playlistHandle (2));
    bridge::PlaylistListController list (library, playlists, holder, bridge::PlaylistListController::Kind::playlistView,
                                         { first, &search }, [&] { ++builds; });
    // A playlist list assigns one change callback for its playlist at creation; the assignment has
    // to be cleared when the list moves to another playlist or ends.
    EXPECT_EQ (fake.callCount ("playlist_assignChangeCallback"), 1);
    EXPECT_EQ (builds, 1);

    // A change of the shown playlist.
    playlists.playlistContentChanged.notify();
    EXPECT_EQ (builds, 2);

    // The same configuration moves nothing.
    list.reconfigure ({ first, &search });
    // An equal configuration returns without touching the assignment or recomputing, so a view may
    // pass its settings again at no cost.
    EXPECT_EQ (fake.callCount ("playlist_assignChangeCallback"), 1);
    EXPECT_EQ (fake.callCount ("playlist_clearChangeCallback"), 0);
    EXPECT_EQ (builds, 2);

    // Another playlist: the old assignment is cleared, the new one made, the list recomputed.
    list.reconfigure ({ second, &search });
    EXPECT_EQ (fake.callCount ("playlist_clearChangeCallback"), 1);
    EXPECT_EQ (fake.callCount ("playlist_assignChangeCallback"), 2);
    EXPECT_EQ (builds, 3);
    EXPECT_EQ (list.playlist(), second);

    // The message handler is a plain function pointer, so its lambda can capture nothing and needs
    // a static to write to. It is cleared because a static keeps its lines if the test runs again.
    static std::vector<QString> logged;
    logged.clear();
    const auto previous = qInstallMessageHandler ([] (QtMsgType, const QMessageLogContext&, const QString& text) { logged.push_back (text); });
    search.set ("abc");
    bridge::PlaylistListController panel (library, playlists, holder, bridge::PlaylistListController::Kind::panel, { second, &search },
                                          [] {});
    // Both lists listen to this change, whereas "abc" met the playlist view alone. If the panel
    // logged as well, there would be three lines instead of two.
    search.set ("abcd");
    // The previous handler is put back before the expectations, so that their output is not
    // captured.
    qInstallMessageHandler (previous);
    EXPECT_EQ (logged, (std::vector<QString> { "searchUpdated in PlaylistView", "searchUpdated in PlaylistView" }))
        << "once per change, from the playlist view only";
    // Creation, content change, new playlist and two search changes make five; the panel's silent
    // write to the shared holder adds none.
    EXPECT_EQ (builds, 5);

    list.end();
    EXPECT_EQ (playlists.playlistContentChanged.listenerCount(), 1u) << "the panel's listener stays";
    // One clear came from the move to the second playlist, the other from this end.
    EXPECT_EQ (fake.callCount ("playlist_clearChangeCallback"), 2);
}

TEST_F (SongListTest, ANewSelectionEmptiesTheOthersSilently)
{
    // Changing items tells nobody by itself; a case must call changed.notify() after it, as the
    // clip case does.
    struct EditorSelection
    {
        std::vector<int> items;
        kit::Notifier changed;
    };
    enum class Change
    {
        selectLibrarySong,
        selectDecksSong,
        selectClip,
        clearLibrary
    };
    struct Case
    {
        const char* what;
        Change change;
        // False leaves the decks selection empty from the start, so that clearing the library
        // leaves no song selected anywhere.
        bool decksHeld;
        bool libraryHolds, decksHolds, editorHolds;
        int libraryRefreshes, decksRefreshes, canvasRefreshes;
    };
    const std::vector<Case> cases {
        { "a library song empties the decks and the editor", Change::selectLibrarySong, true, true, false, false, 0, 1, 1 },
        { "a decks song empties the library and the editor", Change::selectDecksSong, true, false, true, false, 1, 0, 1 },
        { "a clip empties the decks only", Change::selectClip, true, true, false, true, 0, 1, 0 },
        { "no song held anywhere: the editor keeps its items", Change::clearLibrary, false, false, false, true, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        bridge::SongListSelection librarySelection (library, playlists), decksSelection (library, playlists);
        librarySelection.setExplicitSongs (std::vector<SongRecord> { song (1), song (2) });
        decksSelection.setExplicitSongs (std::vector<SongRecord> { song (3), song (4) });
        EditorSelection editor;
        // The starting selections are made before the views exist, so they neither empty one
        // another nor count as refreshes.
        librarySelection.selectSingle (song (1));
        if (c.decksHeld)
            decksSelection.selectSingle (song (3));
        editor.items = { 9 };

        int libraryRefreshes = 0, decksRefreshes = 0, canvasRefreshes = 0;
        kit::ViewScope libraryView (bridge::SelectionExclusivity::libraryView (librarySelection, decksSelection, [&] { ++libraryRefreshes; }));
        kit::ViewScope decksPanel (
            bridge::SelectionExclusivity::decksPanel (decksSelection, librarySelection, editor.changed, [&] { ++decksRefreshes; }));
        kit::ViewScope canvas (bridge::SelectionExclusivity::canvas (
            &librarySelection, &decksSelection,
            [&] {
                // Reports whether there was anything to empty, which has to be read before the
                // clear.
                const bool had = ! editor.items.empty();
                editor.items.clear();
                return had;
            },
            [&] { ++canvasRefreshes; }));

        // These count what the selections tell their listeners. When a view empties its own
        // selection in answer to another, the count must stay 0: a notice there would be taken for
        // a new selection and empty the one just made.
        int libraryTold = 0, decksTold = 0;
        auto libraryListening = librarySelection.listen ([&] { ++libraryTold; });
        auto decksListening = decksSelection.listen ([&] { ++decksTold; });
        switch (c.change)
        {
            case Change::selectLibrarySong: librarySelection.selectSingle (song (2)); break;
            case Change::selectDecksSong: decksSelection.selectSingle (song (4)); break;
            // A clip leaves the library selection as it is; of the two song selections only the
            // decks' gives way.
            case Change::selectClip:
                editor.items = { 9, 10 };
                editor.changed.notify();
                break;
            case Change::clearLibrary: librarySelection.clearSelection(); break;
        }

        // Says which selection the case changed directly, and so which one is allowed its single
        // notice.
        const bool libraryChanged = c.change == Change::selectLibrarySong || c.change == Change::clearLibrary;
        const bool decksChanged = c.change == Change::selectDecksSong;
        EXPECT_EQ (! librarySelection.selectedSongs().empty(), c.libraryHolds) << c.what;
        EXPECT_EQ (! decksSelection.selectedSongs().empty(), c.decksHolds) << c.what;
        EXPECT_EQ (! editor.items.empty(), c.editorHolds) << c.what;
        // Only the change itself was told; each view that emptied its selection refreshed once.
        EXPECT_EQ (libraryTold, libraryChanged ? 1 : 0) << c.what;
        EXPECT_EQ (decksTold, decksChanged ? 1 : 0) << c.what;
        EXPECT_EQ (libraryRefreshes, c.libraryRefreshes) << c.what;
        EXPECT_EQ (decksRefreshes, c.decksRefreshes) << c.what;
        EXPECT_EQ (canvasRefreshes, c.canvasRefreshes) << c.what;
    }
}

TEST_F (SongListTest, TheLibraryViewClampsItsPlaylistIndexAndShowsThatPlaylist)
{
    struct Case
    {
        std::optional<std::int64_t> stored;
        std::int64_t playlists;
        std::optional<std::int64_t> clamped;
    };
    // An index past the end becomes the last playlist: 5 or 3 of 3 gives 2. A negative index, or a
    // library without playlists, gives no index, which means the whole library.
    const std::vector<Case> cases { { std::nullopt, 3, std::nullopt }, { 5, 3, 2 }, { 3, 3, 2 }, { 1, 3, 1 },
                                    { 0, 0, std::nullopt }, { 5, 0, std::nullopt }, { -1, 3, std::nullopt } };
    for (const auto& c : cases)
        EXPECT_EQ (bridge::LibraryListController::clampedPlaylistIndex (c.stored, c.playlists), c.clamped)
            << c.stored.value_or (-1) << " of " << c.playlists;

    auto& fake = FakeEngine::instance();
    fake.setInt ("playlistLibrary_nrOfPlaylists", 3);
    for (int i = 0; i < 3; ++i)
        fake.setPointerFor ("playlistLibrary_playlist", static_cast<std::uint64_t> (i), playlistHandle (i));
    scriptLibrary (3);
    bridge::SongListSelection librarySelection (library, playlists), decksSelection (library, playlists);
    librarySelection.selectSingle (song (0));
    kit::DragAutoScrollRegistry registry;
    // Starts out of range on purpose: with three playlists the view must write 2 back into this
    // value, not just use 2 internally.
    kit::Value<std::optional<std::int64_t>> index (5);
    kit::Value<QString> search;
    TextRows rows;
    auto& list = *rows.list;

    bridge::LibraryListController view ({ library, playlists, holder, librarySelection, decksSelection, registry }, index, search, rows);
    EXPECT_EQ (index.get(), std::optional<std::int64_t> (2));
    EXPECT_EQ (librarySelection.source().shownPlaylist.get(), playlistHandle (2));
    // Song 0 was selected before the view existed; moving the selection to another playlist drops
    // it.
    EXPECT_TRUE (librarySelection.selectedSongs().empty());
    ASSERT_EQ (list.count(), 3);
    EXPECT_EQ (list.item (1)->text(), "Artist 1 - Title 1");

    index.set (std::nullopt);
    EXPECT_TRUE (librarySelection.source().shownPlaylist.isNull()) << "the whole library";

    // The decks selection changing empties the library selection; the view refreshes itself.
    librarySelection.selectSingle (song (1));
    // A selected row is drawn bold, so the font shows whether the view really refreshed its rows.
    EXPECT_TRUE (list.item (1)->font().bold());
    // The decks selection holds nothing, yet clearing it still counts as a change and empties the
    // library's. That emptying is silent, so the view has to refresh its rows itself.
    decksSelection.clearSelection();
    EXPECT_TRUE (librarySelection.selectedSongs().empty());
    EXPECT_FALSE (list.item (1)->font().bold());

    view.end();
    EXPECT_EQ (index.listenerCount(), 0u);
    EXPECT_EQ (decksSelection.listenerCount(), 0u);
    EXPECT_EQ (librarySelection.listenerCount(), 0u);
}

TEST_F (SongListTest, AListReplacingALiveOneRegistersAfterItsFrameAndKeepsAutoScroll)
{
    // Frames run when the test calls frame(), which makes the time between a list's creation and
    // its registration observable.
    uitest::ManualFrameClock frames;
    scriptLibrary (200);
    FakeEngine::instance().setInt ("playlist_nrOfSongs", 200);
    for (int i = 0; i < 200; ++i)
        FakeEngine::instance().setRecord ("playlist_song", infoOf (i), static_cast<std::uint64_t> (i));
    bridge::SongListSelection librarySelection (library, playlists), decksSelection (library, playlists);
    kit::Notifier editorSelection;
    kit::DragAutoScrollRegistry registry;
    kit::Value<std::optional<std::int64_t>> index, reveal;
    kit::Value<QString> search;
    // The list is shown at a fixed size, since the drags below are given in global coordinates.
    // 200 rows in a height of 200 leave room to scroll.
    auto makeList = [] (int x = 0) {
        auto rows = std::make_unique<TextRows>();
        rows->list->setGeometry (x, 0, 200, 200);
        rows->list->show();
        uitest::UiTestApp::processEvents();
        return rows;
    };
    const bridge::DecksListController::Services decksServices { library, playlists, holder, librarySelection, decksSelection, editorSelection, registry };
    const bridge::Handle<PlaylistHandle> decksPlaylist (playlistHandle (0));

    auto oldList = makeList();
    auto oldView = std::make_unique<bridge::DecksListController> (decksServices, decksPlaylist, search, reveal, *oldList);
    EXPECT_EQ (registry.areaFor ("decks_playlist"), nullptr) << "not before the first frame";
    frames.frame();
    EXPECT_EQ (registry.areaFor ("decks_playlist"), static_cast<QAbstractScrollArea*> (oldList->list));

    // The panel is rebuilt: the new list starts while the old one still lives.
    auto newList = makeList();
    bridge::DecksListController newView (decksServices, decksPlaylist, search, reveal, *newList);
    frames.frame();
    // Both lists use the key "decks_playlist". The new one's frame has passed, but the key stays
    // with the old list while that lives.
    EXPECT_EQ (registry.areaFor ("decks_playlist"), static_cast<QAbstractScrollArea*> (oldList->list));
    // The controller goes first, as it works on the rows it was given. Its end frees the key and
    // the waiting list takes it over; without that, a rebuilt panel would lose auto-scroll.
    oldView.reset();
    oldList.reset();
    EXPECT_EQ (registry.areaFor ("decks_playlist"), static_cast<QAbstractScrollArea*> (newList->list));

    const QRect shown (newList->list->viewport()->mapToGlobal (QPoint (0, 0)), newList->list->viewport()->size());
    // The dragged rectangle is 50 high and starts 10 above the viewport's bottom edge, so it hangs
    // 40 below it. That overlap makes the list scroll down although the pointer is at the centre.
    registry.dragMoved (shown.center(), QRectF (shown.left(), shown.bottom() - 10.0, 100.0, 20.0 + 30.0));
    // Scrolling happens over time, so the position is waited for rather than read at once.
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return newList->list->verticalScrollBar()->value() > 0; }));
    registry.dragEnded();

    // The library list registers under its own key the same way; its end under a drag leaves
    // no scroller behind.
    auto libraryList = makeList (300);
    auto libraryView = std::make_unique<bridge::LibraryListController> (
        bridge::LibraryListController::Services { library, playlists, holder, librarySelection, decksSelection, registry }, index, search,
        *libraryList);
    frames.frame();
    EXPECT_EQ (registry.areaFor ("music_library"), static_cast<QAbstractScrollArea*> (libraryList->list));
    // This list was placed at x = 300, to the right of the 200 wide decks lists, so the drag point
    // falls in one list only.
    const QRect libraryShown (libraryList->list->viewport()->mapToGlobal (QPoint (0, 0)), libraryList->list->viewport()->size());
    registry.dragMoved (libraryShown.center(), QRectF (libraryShown.left(), libraryShown.bottom() - 10.0, 100.0, 50.0));
    EXPECT_NE (registry.activeScroller(), nullptr);
    // The view ends while the drag still runs. The registry has to drop the scroller now, not at
    // dragEnded, as the list it scrolls may go next.
    libraryView.reset();
    EXPECT_EQ (registry.activeScroller(), nullptr);
    EXPECT_EQ (registry.areaFor ("music_library"), nullptr);
    registry.dragEnded();

    // A list ended before its first frame leaves no request behind.
    auto earlyList = makeList();
    auto early = std::make_unique<bridge::DecksListController> (decksServices, decksPlaylist, search, reveal, *earlyList);
    // Taken after the early list has made its request; a difference of exactly one shows that its
    // end withdrew that request and no other.
    const int pending = frames.pendingRequests();
    early.reset();
    EXPECT_EQ (frames.pendingRequests(), pending - 1);
}

TEST_F (SongListTest, ARevealRequestScrollsTheLeastAndIsAnswered)
{
    struct Case
    {
        // In content coordinates. The position moves just far enough: a row ending at 220 needs
        // 220 - 100 = 120, and one ending at 610 would need 510, which is cut to the largest
        // position, 500.
        int top, bottom, position;
        int expected;
    };
    // Rows of 20 in a view 100 high over content whose largest position is 500.
    for (const auto& c : std::vector<Case> { { 40, 60, 0, 0 },    // shown whole: stays
                                             { 90, 110, 0, 10 },  // bottom overflow
                                             { 200, 220, 0, 120 },
                                             { 20, 40, 100, 20 }, // above: up to its top
                                             { 590, 610, 0, 500 } }) // clamped to the range
        EXPECT_EQ (bridge::SongRowsView::positionShowingRow (c.top, c.bottom, c.position, 100, 500), c.expected) << c.top;

    auto& fake = FakeEngine::instance();
    fake.setInt ("playlist_nrOfSongs", 100);
    for (int i = 0; i < 100; ++i)
        fake.setRecord ("playlist_song", infoOf (i), static_cast<std::uint64_t> (i));
    bridge::SongListSelection librarySelection (library, playlists), decksSelection (library, playlists);
    kit::Notifier editorSelection;
    kit::DragAutoScrollRegistry registry;
    kit::Value<std::optional<std::int64_t>> reveal;
    kit::Value<QString> search;
    TextRows rows;
    auto& list = *rows.list;
    // Far too low for 100 rows, so most requests below have to scroll.
    list.setGeometry (0, 0, 200, 120);
    list.show();
    bridge::DecksListController decks ({ library, playlists, holder, librarySelection, decksSelection, editorSelection, registry },
                                       bridge::Handle<PlaylistHandle> (playlistHandle (0)), search, reveal, rows);
    uitest::UiTestApp::processEvents();
    ASSERT_EQ (list.count(), 100);

    // The rectangle is in viewport coordinates, and the bottom of a QRect is its last pixel
    // inside, hence the strict comparison with the height.
    auto fullyShown = [&] (int row) {
        const auto rect = list.visualItemRect (list.item (row));
        return rect.top() >= 0 && rect.bottom() < list.viewport()->height();
    };
    reveal.set (40);
    // The list answers a request by emptying the value, which lets the same row be asked for again
    // later.
    EXPECT_EQ (reveal.get(), std::nullopt);
    EXPECT_TRUE (fullyShown (40));
    EXPECT_FALSE (fullyShown (30)) << "the least movement puts the row at the bottom";
    const int at = list.verticalScrollBar()->value();
    // Row 39 lies just above row 40, which was brought in at the bottom, so it is already whole in
    // view and the scroll bar must not move.
    reveal.set (39);
    EXPECT_EQ (list.verticalScrollBar()->value(), at) << "already shown";
    reveal.set (2);
    EXPECT_TRUE (fullyShown (2));
    EXPECT_TRUE (fullyShown (3)) << "the row comes in at the top";

    // The rows run from 0 to 99, so 100 is one past the end. The list leaves the request standing
    // instead of clamping it to its last row.
    reveal.set (100);
    EXPECT_EQ (reveal.get(), std::optional<std::int64_t> (100)) << "another list's row is left for it";
}

TEST (InitialExportChoices, StoredChoicesWithDefaultsAndOnlyFormatsTheWriterKnows)
{
    namespace keys = bridge::preferenceKeys;
    QTemporaryDir folder;
    const auto kept = folder.filePath ("mixes").toStdString();
    // This folder is never created, so its stored path names a place that does not exist.
    const auto deleted = folder.filePath ("gone").toStdString();
    ASSERT_TRUE (QDir().mkpath (QString::fromStdString (kept)));

    struct Case
    {
        const char* what;
        // An empty optional leaves the preference unset, which is a different case from storing
        // the default value.
        std::optional<std::string> format;
        std::optional<std::int64_t> depth;
        std::optional<std::string> quality;
        std::optional<std::string> path;
        bridge::ExportSettings expected;
    };
    const QString defaultFolder = "/home/u/Mixes";
    // A stored value counts only if the chosen format knows it. Wav takes 32 bits but has no
    // qualities, so "Default" is dropped; flac turns 32 bits into 16 and "320 Kb/s" into
    // "Default"; mp3 keeps "128 Kb/s".
    const std::vector<Case> cases {
        { "nothing stored", {}, {}, {}, {}, { "wav", 16, std::nullopt, defaultFolder } },
        { "a stored \"WAV\" is the wav writer's id", "WAV", 24, {}, kept, { "wav", 24, std::nullopt, QString::fromStdString (kept) } },
        { "an unknown \"ogg\" exports as wav", "ogg", 32, "Default", kept, { "wav", 32, std::nullopt, QString::fromStdString (kept) } },
        { "\"MP3\" with its qualities", "MP3", {}, "128 Kb/s", {}, { "mp3", 16, QString ("128 Kb/s"), defaultFolder } },
        { "flac's first preferred quality; a depth it lacks", "flac", 32, "320 Kb/s", {}, { "flac", 16, QString ("Default"), defaultFolder } },
        { "a deleted folder gives the exported mixes folder", "aiff", 24, {}, deleted, { "aiff", 24, std::nullopt, defaultFolder } },
    };
    auto& fake = FakeEngine::instance();
    for (const auto& c : cases)
    {
        fake.reset();
        fake.setText ("userExportedMixesPath", defaultFolder.toStdString());
        const auto file = std::filesystem::path (folder.filePath ("prefs.json").toStdString());
        // The cases share one file name. Removing the file before loading keeps the choices of one
        // case from being read in the next.
        std::filesystem::remove (file);
        auto store = toolkit::PreferenceStore::load (file);
        if (c.format)
            store->setString (keys::exportFormat, *c.format);
        if (c.depth)
            store->setInt (keys::exportBitDepth, *c.depth);
        if (c.quality)
            store->setString (keys::exportQuality, *c.quality);
        if (c.path)
            store->setString (keys::exportPath, *c.path);

        const auto choices = bridge::initialExportChoices (*store);
        EXPECT_EQ (choices.format, c.expected.format) << c.what;
        EXPECT_EQ (choices.bitDepth, c.expected.bitDepth) << c.what;
        EXPECT_EQ (choices.quality, c.expected.quality) << c.what;
        EXPECT_EQ (choices.folder, c.expected.folder) << c.what;
        // The engine is asked for the default folder when the stored path is unset or gone, and
        // not at all when the stored folder exists.
        EXPECT_EQ (fake.callCount ("userExportedMixesPath"), c.expected.folder == defaultFolder ? 1 : 0) << c.what;
        EXPECT_EQ (fake.freshTextsOutstanding(), 0) << c.what;
    }
    // This test has no fixture to clean up after it, so it resets the shared fake by hand.
    fake.reset();
}
