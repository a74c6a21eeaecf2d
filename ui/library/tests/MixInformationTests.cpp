/*
 * Checks the sort menu, the mix information view and the folder button by comparing what they
 * show, and which engine calls they make, with values scripted in the fake engine. The engine is
 * one shared instance that keeps both scripted answers and a log of calls, so it is reset around
 * each test. Answers have to be scripted before the widget that reads them is created or its menu
 * entry is chosen.
 */
#include "ui/library/LibrarySortMenu.h"
#include "ui/library/MixInformation.h"
#include "ui/library/ShowInFolderButton.h"
#include "ui/library/tests/SongTableFixture.h"
#include "ui/testing/FakeMenuHost.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace librarytest;

class MixInformationTest : public ::testing::Test
{
protected:
    void SetUp() override { FakeEngine::instance().reset(); }
    void TearDown() override { FakeEngine::instance().reset(); }

    bridge::MusicLibraryService library;
    bridge::PlaylistLibraryService playlists;
};

const auto project = reinterpret_cast<ProjectHandle> (0x700);
const auto mix = reinterpret_cast<MixHandle> (0x710);
} // namespace

TEST_F (MixInformationTest, TheSortMenuSortsTheLibraryOrItsPlaylistByTempoKeyOrTitle)
{
    auto& fake = FakeEngine::instance();
    fake.setInt ("playlistLibrary_nrOfPlaylists", 2);
    // Only index 1 gets a playlist. Index 5 lies past the count of 2 and stands for a playlist
    // that has gone.
    fake.setPointerFor ("playlistLibrary_playlist", 1, reinterpret_cast<void*> (0x901));
    uitest::FakeMenuHost menus;
    library::LibrarySortMenu forLibrary (menus, library, playlists);
    library::LibrarySortMenu forPlaylist (menus, library, playlists, 1);
    library::LibrarySortMenu forGonePlaylist (menus, library, playlists, 5);
    EXPECT_EQ (forLibrary.toolTip(), "Sort music library");

    forLibrary.open();
    const auto& rows = menus.last().menu.rows();
    std::vector<QString> labels;
    // Focus sinks are rows without a visible entry, so they are left out of the comparison.
    for (const auto& row : rows)
        if (row.kind != kit::MenuEntry::Kind::focusSink)
            labels.push_back (row.label);
    EXPECT_EQ (labels, (std::vector<QString> { "Sort by", "Tempo", "Key", "Title" }));

    struct Case
    {
        const char* entry;
        int code;
    };
    // Numbers the menus in the order they were opened: Tempo uses 0 to 2, Key 3 to 5 and Title 6
    // to 8. Opening a menu without choosing from it would shift all later numbers.
    int token = 0;
    for (const auto& c : std::vector<Case> { { "Tempo", 3 }, { "Key", 4 }, { "Title", 0 } })
    {
        // Clears the call log so that the counts below cover one case only. It clears the scripted
        // playlists too, so they are set again.
        fake.reset();
        fake.setInt ("playlistLibrary_nrOfPlaylists", 2);
        fake.setPointerFor ("playlistLibrary_playlist", 1, reinterpret_cast<void*> (0x901));
        // In the first round the menu opened for the label check is still waiting as number 0.
        if (token > 0)
            forLibrary.open();
        EXPECT_TRUE (menus.choose (token++, c.entry));
        forPlaylist.open();
        EXPECT_TRUE (menus.choose (token++, c.entry));
        forGonePlaylist.open();
        EXPECT_TRUE (menus.choose (token++, c.entry));
        const auto calls = fake.calls();
        auto has = [&] (const std::string& call) { return std::count (calls.begin(), calls.end(), call); };
        EXPECT_EQ (has ("musicLibrary_sort(" + std::to_string (c.code) + ", 0)"), 1) << c.entry;
        EXPECT_EQ (has ("playlist_sort(0x901, " + std::to_string (c.code) + ", 0)"), 1) << c.entry;
        EXPECT_EQ (fake.callCount ("playlist_sort"), 1) << "an index past the playlists sorts none";
    }
}

TEST_F (MixInformationTest, TheTempoTagRoundsBothEndsAndNamesOneTempoOnce)
{
    struct Case
    {
        float lowest, highest;
        const char* text;
    };
    // 124.2 and 123.8 both round to 124, so one tempo is named even though the lower end is the
    // larger. An end that is not a number counts as 0.
    for (const auto& c : std::vector<Case> { { 119.6f, 128.4f, "120 - 128 BPM" }, { 124.2f, 123.8f, "124 BPM" }, { 120.f, 120.f, "120 BPM" },
                                             { std::numeric_limits<float>::quiet_NaN(), 128.f, "0 - 128 BPM" } })
        EXPECT_EQ (library::MixInformation::tempoText (c.lowest, c.highest), c.text) << c.text;
}

TEST_F (MixInformationTest, AProjectShowsItsNameTempoAndCoversOnlyWithALoadedMix)
{
    auto& fake = FakeEngine::instance();
    fake.setText ("mixProject_name", "Sunday Set");
    {
        // The extra parentheses matter: without them this line would declare a function instead of
        // creating the view.
        library::MixInformation nothing ((bridge::Handle<ProjectHandle> (project)));
        EXPECT_FALSE (nothing.showsMix());
        EXPECT_TRUE (nothing.findChildren<QWidget*>().empty()) << "nothing at all";
    }

    // The answer is keyed by the project's address, so only this project has a loaded mix.
    fake.setPointerFor ("mixProject_loadedMix", reinterpret_cast<std::uintptr_t> (project), mix);
    fake.setRecord ("mix_bpmMinMax", MixTempoRange { 119.6f, 128.4f });
    {
        library::MixInformation empty ((bridge::Handle<ProjectHandle> (project)));
        EXPECT_TRUE (empty.showsMix());
        EXPECT_EQ (empty.name(), "Sunday Set");
        EXPECT_EQ (empty.tempo(), "120 - 128 BPM");
        EXPECT_EQ (empty.coverCount(), 0);
        // With no used songs, no song may be asked for.
        EXPECT_EQ (fake.callCount ("mix_usedSongInfo"), 0);
    }

    fake.setInt ("mix_nrOfUsedSongs", 3);
    for (int i = 0; i < 3; ++i)
        fake.setRecord ("mix_usedSongInfo", SongInfo { 0, "", "", 0.0, handleOf (i) }, static_cast<std::uint64_t> (i));
    library::MixInformation three ((bridge::Handle<ProjectHandle> (project)));
    EXPECT_EQ (three.coverCount(), 3);
    // One query for each cover. The views before made none, so the total belongs to this one.
    EXPECT_EQ (fake.callCount ("mix_usedSongInfo"), 3);
}

TEST_F (MixInformationTest, ShowInFolderRevealsTheFileFromACopyOfItsPath)
{
    // The string passed in is a temporary that is gone by the time of the click, so the handler
    // needs its own copy. The ü checks that text outside ASCII reaches the engine unchanged.
    library::ShowInFolderButton button (QStringLiteral ("/music/Für Elise.mp3"));
    EXPECT_EQ (button.options().label, "Show in Folder");
    button.options().onClick (QPoint());
    EXPECT_EQ (FakeEngine::instance().lastTextArgument ("kelvo_revealFileToUser"), "/music/Für Elise.mp3");
    EXPECT_EQ (FakeEngine::instance().callCount ("kelvo_revealFileToUser"), 1);
}
