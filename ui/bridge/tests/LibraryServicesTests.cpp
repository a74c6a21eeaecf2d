/*
 * Checks the library and playlist services, the song filter, the generated lists and the preset
 * functions by scripting the fake engine's answers and comparing the calls it logged. A generated
 * list stores no songs but asks the engine while it is read, so several tests change the script
 * between making a list and reading it. Services register an update callback when they are built,
 * and the newest one receives the updates, so the order of construction and destruction matters.
 * The assigned playlist is noted outside the services and has to be cleared by the test that set
 * it.
 */
#include "ui/bridge/ClipTransitionPresetLibraryService.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistChangeEntry.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/SongSources.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using uitest::FakeEngine;
using bridge::SongRecord;

using uitest::handleAt;
using uitest::hex;

const char* const artist = "Artist";

// Each song has the same title and artist and differs by its handle alone, which is why the tests
// identify songs by address.
SongInfo infoOf (std::uintptr_t song)
{
    return SongInfo { 0, "Title", artist, 0.0, reinterpret_cast<SongHandle> (song) };
}

SongRecord recordOf (std::uintptr_t song)
{
    return SongRecord::fromInfo (infoOf (song));
}

// The library holds songs 0x100 + i at index i.
void scriptLibrary (std::int64_t count)
{
    auto& fake = FakeEngine::instance();
    // Count and records are scripted separately. A test can later lower the count alone, and the
    // records beyond it stay scripted but should no longer be asked for.
    fake.setInt ("musicLibrary_numberOfSongs", count);
    for (std::int64_t i = 0; i < count; ++i)
        fake.setRecord ("musicLibrary_songInfo", infoOf (0x100 + static_cast<std::uintptr_t> (i)), static_cast<std::uint64_t> (i));
}

// Walking a generated list is what makes it query the engine, so each use of this helper on such a
// list adds to the call counts checked below.
std::vector<std::uintptr_t> addressesOf (const bridge::SongList& songs)
{
    std::vector<std::uintptr_t> addresses;
    for (const auto& song : songs)
        addresses.push_back (song.song.address());
    return addresses;
}

class LibraryServices : public ::testing::Test
{
protected:
    void SetUp() override { FakeEngine::instance().reset(); }
    void TearDown() override { FakeEngine::instance().reset(); }
};
} // namespace

TEST_F (LibraryServices, FilterSettersAreExclusiveAndTellTheLibraryFirst)
{
    bridge::MusicLibraryService library;
    std::vector<std::string> told;
    // Both listeners write into one list, which makes the order between the two notifiers visible
    // and not just their number.
    auto libraryListening = library.libraryChanged.listen ([&] { told.push_back ("library"); });
    auto filterListening = library.songFilter.listen ([&] { told.push_back ("filter"); });
    auto& filter = library.songFilter;

    filter.showStemsOf (recordOf (0x100));
    filter.showSamples();
    EXPECT_TRUE (filter.samples());
    EXPECT_FALSE (filter.stemsOfSong());
    // The flag and the song it refers to are separate values, so a switch to another category has
    // to clear both.
    EXPECT_FALSE (filter.stemsOfSongSource().has_value());

    filter.showStemKind (bridge::StemKind::vocals);
    EXPECT_FALSE (filter.samples());
    EXPECT_EQ (filter.stemsOfKindValue(), bridge::StemKind::vocals);

    filter.showMissingFiles();
    EXPECT_FALSE (filter.stemsOfKind());
    EXPECT_FALSE (filter.stemsOfKindValue().has_value());
    EXPECT_TRUE (filter.missing());

    filter.showMusic();
    EXPECT_TRUE (filter.music());
    EXPECT_FALSE (filter.missing());

    filter.showAll();
    const auto& choice = filter.choice();
    EXPECT_FALSE (choice.stemsOfSong || choice.stemsOfKind || choice.samples || choice.music || choice.missing);

    // Six setter calls with two notices each make 12. Even positions hold the library's notice and
    // odd ones the filter's, so a listener of the filter runs when the library's listeners have
    // already been told.
    ASSERT_EQ (told.size(), 12u);
    for (std::size_t i = 0; i < told.size(); i += 2)
    {
        EXPECT_EQ (told[i], "library");
        EXPECT_EQ (told[i + 1], "filter");
    }
}

TEST_F (LibraryServices, TheUpdateEntryPointsTellTheNewestService)
{
    auto& fake = FakeEngine::instance();
    // A plain function that can be fetched before a service exists; at the time of the call it
    // looks up which service to tell.
    const auto entry = bridge::MusicLibraryService::updateEntryPoint();
    bridge::MusicLibraryService older;
    int olderTold = 0;
    auto olderListening = older.libraryChanged.listen ([&] { ++olderTold; });
    {
        // The inner block makes this service the newest for a limited time. Its end must hand the
        // updates back to the older one, as the last check on the older count shows.
        bridge::MusicLibraryService library;
        EXPECT_EQ (fake.calls().back(), "musicLibrary_assignLibraryUpdateCallback(" + hex (reinterpret_cast<std::uintptr_t> (entry)) + ")");
        int told = 0;
        auto listening = library.libraryChanged.listen ([&] { ++told; });
        entry();
        EXPECT_EQ (told, 1);

        // Completing a relocation tells the listeners by itself, without the engine calling the
        // entry point, so the count goes from 1 to 2.
        library.completeRelocation();
        EXPECT_EQ (told, 2);
        EXPECT_EQ (fake.callCount ("musicLibrary_completeFileRelocation"), 1);
    }
    // Still zero: while the newer service lived, neither the entry point nor the relocation
    // reached the older one.
    EXPECT_EQ (olderTold, 0);
    entry();
    EXPECT_EQ (olderTold, 1);

    const auto playlistEntry = bridge::PlaylistLibraryService::updateEntryPoint();
    {
        bridge::PlaylistLibraryService playlists;
        int told = 0;
        auto listening = playlists.playlistsChanged.listen ([&] { ++told; });
        playlistEntry();
        EXPECT_EQ (told, 1);
    }
}

TEST_F (LibraryServices, SongListsCrossAsOneHandleArrayPerCall)
{
    auto& fake = FakeEngine::instance();
    bridge::MusicLibraryService library;
    bridge::PlaylistLibraryService playlists;
    // Deliberately not in address order, so a list that was sorted on its way to the engine would
    // show up in the log.
    const std::vector<SongRecord> selected { recordOf (0x300), recordOf (0x100), recordOf (0x200) };
    const auto playlist = handleAt<PlaylistHandle> (0x50);
    // Building the services has already logged calls of its own; they must go because the whole
    // log is compared below.
    fake.reset();

    library.removeSongs (selected);
    library.reorderSongs (selected, recordOf (0x400), true);
    playlists.removeSongs (playlist, selected);
    playlists.reorderSongs (playlist, selected, recordOf (0x400), false);
    library.sort (bridge::SortColumn::tempo);
    playlists.sort (playlist, bridge::SortColumn::key);

    // Text of a handle array in the log, with the selection's order kept. The 3 after it is the
    // number of songs, and the last argument of the reorder calls is the flag as 1 or 0. In the
    // sort calls tempo is passed as 3 and key as 4.
    const auto list = "[" + hex (0x300) + " " + hex (0x100) + " " + hex (0x200) + "]";
    EXPECT_EQ (fake.calls(), (std::vector<std::string> {
                                 "musicLibrary_removeUserImportedSongs(" + hex (0x300) + ", " + hex (0x100) + ", " + hex (0x200) + ")",
                                 "musicLibrary_reorderSongs(" + list + ", 3, " + hex (0x400) + ", 1)",
                                 "playlist_removeSongs(" + hex (0x50) + ", " + list + ", 3)",
                                 "playlist_reorderSongs(" + hex (0x50) + ", " + list + ", 3, " + hex (0x400) + ", 0)",
                                 "musicLibrary_sort(3, 0)",
                                 "playlist_sort(" + hex (0x50) + ", 4, 0)",
                             }));
}

TEST_F (LibraryServices, ABatchOfSongsMarksOnlyItsLastAndAnUnassignedPlaylistIsToldOnce)
{
    auto& fake = FakeEngine::instance();
    bridge::PlaylistLibraryService playlists;
    int contentTold = 0;
    auto listening = playlists.playlistContentChanged.listen ([&] { ++contentTold; });
    const auto shown = handleAt<PlaylistHandle> (0x50);
    const auto other = handleAt<PlaylistHandle> (0x60);
    // Notes the assignment directly, without a subscription object. From here on this playlist
    // counts as the one whose changes the engine reports itself.
    bridge::PlaylistChangeEntry::noteAssigned (shown, "playlist-view-1");
    fake.reset();

    // Only the fifth song is marked as the last of its batch. Listeners are told once for the
    // whole batch and not once per song.
    for (int i = 0; i < 5; ++i)
        playlists.addSong (other, recordOf (0x100 + static_cast<std::uintptr_t> (i)), i == 4);
    std::vector<std::string> flags;
    // A logged call ends in the flag and a closing bracket, so the character before the last one
    // is the flag: "..., 1)" gives "1".
    for (const auto& call : fake.calls())
        flags.push_back (call.substr (call.size() - 2, 1));
    EXPECT_EQ (flags, (std::vector<std::string> { "0", "0", "0", "0", "1" }));
    EXPECT_EQ (contentTold, 1);

    // The engine tells of its assigned playlist itself.
    playlists.addSongFromUserMusicLibrary (shown, 7, true);
    playlists.sort (shown, bridge::SortColumn::title);
    EXPECT_EQ (contentTold, 1);

    // Removing and sorting are not batched, so each of the two calls on the unassigned playlist
    // tells once and the count goes from 1 to 3.
    playlists.removeSongs (other, std::vector<SongRecord> { recordOf (0x100) });
    playlists.sort (other, bridge::SortColumn::artist);
    EXPECT_EQ (contentTold, 3);

    // The note is shared by the whole process and the fixture resets just the fake engine. Left in
    // place, it would make this playlist look assigned in later tests.
    bridge::PlaylistChangeEntry::noteCleared (shown, "playlist-view-1");
}

TEST_F (LibraryServices, ANewPlaylistIsTheLastAndNamedNewPlaylist)
{
    auto& fake = FakeEngine::instance();
    bridge::PlaylistLibraryService playlists;
    fake.reset();
    // A new playlist is taken to be the last one, so a count of 3 puts it at index 2, the index
    // scripted with a handle below.
    fake.setInt ("playlistLibrary_nrOfPlaylists", 3);
    fake.setPointerFor ("playlistLibrary_playlist", 2, reinterpret_cast<void*> (0x72));

    EXPECT_EQ (playlists.createNamedPlaylist(), 2);
    // The order matters: asked before the creation, the count would lead to the playlist that was
    // last until then, and that one would be renamed.
    EXPECT_EQ (fake.callNames(), (std::vector<std::string> { "playlistLibrary_createNewPlaylist", "playlistLibrary_nrOfPlaylists",
                                                              "playlistLibrary_playlist", "playlist_changeName" }));
    EXPECT_EQ (fake.calls().back(), "playlist_changeName(" + hex (0x72) + ", New Playlist)");
}

TEST_F (LibraryServices, CategoriesShowTheirSongsAndAskAStemKindOfStemsOnly)
{
    auto& fake = FakeEngine::instance();
    bridge::MusicLibraryService library;
    bridge::PlaylistLibraryService playlists;

    // 0x100 a song, 0x101 a sample, 0x102 the bass stem of 0x100, 0x103 a missing song, 0x104 a
    // missing drums stem of 0x100.
    scriptLibrary (5);
    for (std::uint64_t song : { 0x100u, 0x101u, 0x102u })
        fake.setIntFor ("songInfo_existsOnDisk", song, 1);
    fake.setIntFor ("songInfo_isSample", 0x101, 1);
    for (std::uint64_t stem : { 0x102u, 0x104u })
        fake.setIntFor ("songInfo_isStem", stem, 1);
    fake.setIntFor ("songInfo_stemType", 0x102, 0);
    fake.setIntFor ("songInfo_stemType", 0x104, 1);
    // The fake takes one number as the key for song and stem kind together: song * 8 + kind. For
    // song 0x100 that is 0x800 for kind 0 and 0x801 for kind 1.
    fake.setRecord ("songInfo_stem", infoOf (0x102), 0x100 * 8 + 0);
    fake.setRecord ("songInfo_stem", infoOf (0x104), 0x100 * 8 + 1);

    struct Case
    {
        const char* category;
        std::function<void (bridge::LibrarySongFilter&)> choose;
        std::vector<std::uintptr_t> shown;
    };
    // The categories overlap. "all" leaves stems out, while "music" and "samples" both include
    // them, and a missing stem appears under "missing" as well as under its song and its kind.
    const std::vector<Case> cases {
        { "all", [] (auto& f) { f.showAll(); }, { 0x100, 0x101, 0x103 } },
        { "music", [] (auto& f) { f.showMusic(); }, { 0x100, 0x102, 0x103, 0x104 } },
        { "samples", [] (auto& f) { f.showSamples(); }, { 0x101, 0x102, 0x104 } },
        { "missing", [] (auto& f) { f.showMissingFiles(); }, { 0x103, 0x104 } },
        { "stems of a song", [] (auto& f) { f.showStemsOf (recordOf (0x100)); }, { 0x102, 0x104 } },
        { "stems of a song without stems", [] (auto& f) { f.showStemsOf (recordOf (0x101)); }, {} },
        { "drums", [] (auto& f) { f.showStemKind (bridge::StemKind::drums); }, { 0x104 } },
        { "vocals", [] (auto& f) { f.showStemKind (bridge::StemKind::vocals); }, {} },
    };
    // The cases run one after another on the same filter, so each also shows that the choice
    // before it leaves nothing behind.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.category);
        c.choose (library.songFilter);
        EXPECT_EQ (addressesOf (bridge::shownSongs ({}, library, playlists)), c.shown);
    }

    // A choice that asks for the stems of a song but names no song. It must match nothing, not
    // fall back to every stem.
    bridge::LibrarySongFilter::Choice noSource;
    noSource.stemsOfSong = true;
    EXPECT_TRUE (bridge::librarySongs (library).filtered (bridge::categoryTest (noSource)).toVector().empty());

    // Goes through the whole log of the cases above: the stem kind may be asked of the two stems
    // alone, never of an ordinary song or a sample.
    for (const auto& call : fake.calls())
    {
        if (call.starts_with ("songInfo_stemType("))
        {
            EXPECT_TRUE (call == "songInfo_stemType(" + hex (0x102) + ")" || call == "songInfo_stemType(" + hex (0x104) + ")") << call;
        }
    }
}

TEST_F (LibraryServices, GeneratedListsReadTheEngineOnlyAsTheyAreRead)
{
    auto& fake = FakeEngine::instance();
    bridge::MusicLibraryService library;
    bridge::PlaylistLibraryService playlists;

    scriptLibrary (0);
    EXPECT_TRUE (bridge::shownSongs ({}, library, playlists).toVector().empty());
    EXPECT_EQ (bridge::librarySongs (library).size(), 0);
    // For an empty library the count is enough; no record may be asked for.
    EXPECT_EQ (fake.callCount ("musicLibrary_songInfo"), 0);

    // A list kept across a removal: made at five songs, read at three.
    scriptLibrary (5);
    const auto songs = bridge::librarySongs (library);
    const auto shown = bridge::shownSongs ({}, library, playlists);
    // Making the two lists must not read a single record, even though five songs are there.
    EXPECT_EQ (fake.callCount ("musicLibrary_songInfo"), 0);
    fake.setInt ("musicLibrary_numberOfSongs", 3);
    EXPECT_EQ (addressesOf (songs), (std::vector<std::uintptr_t> { 0x100, 0x101, 0x102 }));
    EXPECT_EQ (songs.size(), 3);
    // Index 3 was valid when the list was made and is not any more. The list checks against the
    // current count and returns nothing.
    EXPECT_FALSE (songs.at (3).has_value());
    EXPECT_EQ (shown.size(), 3);
    // The first 3 come from walking the plain list, the second 3 from the size of the shown list,
    // which is filtered and has to test each record to count them. The plain list's size and the
    // index past the end read no record.
    EXPECT_EQ (fake.callCount ("musicLibrary_songInfo"), 3 + 3);

    // A record that names nothing (the engine's answer for an index that went away) is skipped.
    fake.setRecord ("musicLibrary_songInfo", SongInfo {}, 1);
    EXPECT_EQ (addressesOf (songs), (std::vector<std::uintptr_t> { 0x100, 0x102 }));
    // Walking skips the empty record, but positions do not move up: index 1 stays empty instead of
    // giving the song at index 2.
    EXPECT_FALSE (songs.at (1).has_value());
}

TEST_F (LibraryServices, AnExplicitListWinsOverAPlaylistWhichWinsOverTheLibrary)
{
    auto& fake = FakeEngine::instance();
    bridge::MusicLibraryService library;
    bridge::PlaylistLibraryService playlists;
    // The library has songs of its own here, so a wrong precedence would show up as 0x100 and
    // 0x101.
    scriptLibrary (2);
    const auto playlist = handleAt<PlaylistHandle> (0x50);
    fake.setIntFor ("playlist_nrOfSongs", 0x50, 2);
    fake.setRecord ("playlist_song", infoOf (0x202), 0);
    fake.setRecord ("playlist_song", infoOf (0x201), 1);
    // A playlist shows its stems as they stand.
    fake.setIntFor ("songInfo_isStem", 0x201, 1);

    bridge::SongListSource source;
    source.shownPlaylist = playlist;
    EXPECT_EQ (addressesOf (bridge::shownSongs (source, library, playlists)), (std::vector<std::uintptr_t> { 0x202, 0x201 }));
    // The playlist stays set in the source, so the explicit list has to win against it and not
    // merely fill a gap.
    source.explicitSongs = std::vector<SongRecord> { recordOf (0x900) };
    EXPECT_EQ (addressesOf (bridge::shownSongs (source, library, playlists)), (std::vector<std::uintptr_t> { 0x900 }));
    // An empty playlist handle gives an empty list.
    EXPECT_TRUE (bridge::playlistSongs (playlists, {}).toVector().empty());
}

TEST_F (LibraryServices, PresetListsReadTheirOwnRangeAndSkipNothing)
{
    auto& fake = FakeEngine::instance();
    const auto library = handleAt<ClipTransitionPresetLibraryHandle> (0x40);
    fake.setInt ("clipTransitionPresetLibrary_numPresets", 3);
    for (std::uint64_t i = 0; i < 3; ++i)
        fake.setPointerFor ("clipTransitionPresetLibrary_preset", i, reinterpret_cast<void*> (0x700 + i));

    // Made at three presets and read at two. The range follows the count at the time of reading,
    // so the third handle, still scripted, is not asked for.
    const auto list = bridge::presets (library);
    fake.setInt ("clipTransitionPresetLibrary_numPresets", 2);
    std::vector<std::uintptr_t> read;
    for (const auto& preset : list)
        read.push_back (preset.address());
    EXPECT_EQ (read, (std::vector<std::uintptr_t> { 0x700, 0x701 }));
    EXPECT_EQ (fake.callCount ("clipTransitionPresetLibrary_preset"), 2);

    fake.setPointerFor ("clipTransitionPresetLibrary_preset", 0, nullptr);
    // A null handle is left out when the list is walked, so one preset remains of two, while
    // asking for its index gives nothing.
    EXPECT_EQ (list.toVector().size(), 1u);
    EXPECT_FALSE (list.at (0).has_value());

    fake.setInt ("clipTransitionPresetLibrary_numPresets", 0);
    // The reads above are already in the log, so it has to be emptied before a count of zero can
    // mean anything.
    fake.reset();
    EXPECT_TRUE (bridge::presets (library).toVector().empty());
    EXPECT_EQ (fake.callCount ("clipTransitionPresetLibrary_preset"), 0);
}

TEST_F (LibraryServices, PresetTextsAreReleasedWhenFreshAndNeverWhenTheEngineOwnsThem)
{
    auto& fake = FakeEngine::instance();
    const auto preset = handleAt<ClipTransitionPresetHandle> (0x700);
    fake.setText ("mixClipTransitionPreset_name", "X Fade");
    fake.setText ("mixClipTransitionPreset_id", "X%20Fade.mtp");
    fake.setText ("mixClipTransitionPreset_tag", "intro");

    EXPECT_EQ (bridge::presetName (preset), "X Fade");
    EXPECT_EQ (bridge::presetId (preset), "X%20Fade.mtp");
    // One release each for the name and the id, which the engine hands out as fresh copies.
    EXPECT_EQ (fake.callCount ("freeUtf8Pointer"), 2);
    EXPECT_EQ (fake.freshTextsOutstanding(), 0);

    // No tag count is scripted yet, so there are no tags and the engine must not be asked for one.
    EXPECT_TRUE (bridge::presetTags (preset).empty());
    EXPECT_EQ (fake.callCount ("mixClipTransitionPreset_tag"), 0);
    fake.setIntFor ("mixClipTransitionPreset_numTags", 0x700, 2);
    // The fake gives the same text for each index, so two tags read as "intro" twice.
    EXPECT_EQ (bridge::presetTags (preset), (std::vector<QString> { "intro", "intro" }));
    // Still the two releases from the name and the id. Tags belong to the engine, and freeing one
    // would be counted as a foreign free.
    EXPECT_EQ (fake.callCount ("freeUtf8Pointer"), 2);
    EXPECT_EQ (fake.foreignFrees(), 0);
}

TEST_F (LibraryServices, APresetWithoutStatesPassesTwoNullsAndReleasesNothingOfTheEngine)
{
    auto& fake = FakeEngine::instance();
    const auto library = handleAt<ClipTransitionPresetLibraryHandle> (0x40);
    fake.setPointer ("clipTransitionPresetLibrary_createPreset", reinterpret_cast<void*> (0x777));

    // Leaves out the last argument, which reaches the engine as 0. The two absent states must
    // arrive as null pointers, not as empty texts.
    EXPECT_EQ (bridge::createPreset (library, "Café", std::nullopt, std::nullopt, 16.5).address(), 0x777u);
    EXPECT_EQ (fake.calls().back(), "clipTransitionPresetLibrary_createPreset(" + hex (0x40) + ", Café, 16.5, 0, null, null)");
    // The accented letter shows that the name keeps its non-ASCII characters on the way to the
    // engine.
    EXPECT_EQ (fake.lastTextArgument ("clipTransitionPresetLibrary_createPreset"), "Café");

    // With both states given, they follow the flag in the order they were passed, and the flag
    // arrives as 1.
    bridge::createPreset (library, "Both", QString ("<IN/>"), QString ("<OUT/>"), 8.0, true);
    EXPECT_EQ (fake.calls().back(), "clipTransitionPresetLibrary_createPreset(" + hex (0x40) + ", Both, 8, 1, <IN/>, <OUT/>)");
    // These texts go into the engine and none comes back, so there is nothing for the bridge to
    // release through the engine.
    EXPECT_EQ (fake.callCount ("freeUtf8Pointer"), 0);
    EXPECT_EQ (fake.foreignFrees(), 0);
}
