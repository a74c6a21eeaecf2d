/*
 * Exercises a SongListSelection over ten numbered songs with mouse clicks and with keys sent
 * through two shortcut maps. The tests compare the selected songs in selection order, the anchor
 * from which ranges grow, the number of notices and the songs asked to be revealed. Selection
 * order matters beyond display, since it is the order in which songs are handed to the engine for
 * removal from a playlist.
 */
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/kit/ShortcutMap.h"
#include "ui/testing/FakeEngine.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using uitest::FakeEngine;
using bridge::SongRecord;

// Prints the address as a stream prints a pointer, to match the handles in the fake's call log.
std::string hex (std::uintptr_t address)
{
    std::ostringstream out;
    out << reinterpret_cast<const void*> (address);
    return out.str();
}

// Song n is the song handle 0x100 + n.
SongInfo infoOf (int n)
{
    return SongInfo { 0, "Title", "Artist", 0.0, reinterpret_cast<SongHandle> (std::uintptr_t (0x100 + n)) };
}

SongRecord song (int n)
{
    return SongRecord::fromInfo (infoOf (n));
}

std::vector<SongRecord> songs (int count)
{
    std::vector<SongRecord> made;
    for (int n = 0; n < count; ++n)
        made.push_back (song (n));
    return made;
}

// The inverse of song(): handle 0x105 reads back as 5, so expectations can be written as plain
// numbers.
std::vector<int> numbersOf (const std::vector<SongRecord>& records)
{
    std::vector<int> numbers;
    for (const auto& record : records)
        numbers.push_back (static_cast<int> (record.song.address() - 0x100));
    return numbers;
}

// Also checks that a binding took the key. Steps at the end of the list, or in an empty one, must
// therefore still be handled although they move nothing.
void press (kit::ShortcutMap& keys, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event (QEvent::KeyPress, key, modifiers);
    EXPECT_TRUE (keys.dispatch (event)) << "no action for key " << key;
}

class SongListSelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeEngine::instance().reset();
        // The listeners join at the end of the setup, so notices caused by filling the list do not
        // count in told.
        selection.setExplicitSongs (songs (10));
        selection.bindKeys (applicationKeys);
        selection.bindStepKeys (listKeys);
        listening = selection.listen ([this] { ++told; });
        // The notice carries no song; the listener reads it from revealSong, which must already
        // hold one.
        revealListening = selection.revealSong.listen ([this] { revealed.push_back (numbersOf ({ *selection.revealSong.song() }).front()); });
    }
    void TearDown() override { FakeEngine::instance().reset(); }

    std::vector<int> selected() const { return numbersOf (selection.selectedSongs()); }
    std::optional<int> anchor() const
    {
        const auto& a = selection.anchorSong();
        return a ? std::optional<int> (numbersOf ({ *a }).front()) : std::nullopt;
    }

    bridge::MusicLibraryService library;
    bridge::PlaylistLibraryService playlists;
    bridge::SongListSelection selection { library, playlists };
    kit::ShortcutMap applicationKeys, listKeys;
    int told = 0;
    std::vector<int> revealed;
    // Declared after the selection and the values their callbacks write, so they are destroyed
    // before them.
    kit::Listening listening, revealListening;
};
} // namespace

TEST_F (SongListSelectionTest, ClicksSelectToggleAndExtendFromTheAnchor)
{
    selection.click (song (2), Qt::NoModifier);
    selection.click (song (5), Qt::ControlModifier);
    EXPECT_EQ (anchor(), 5);
    selection.click (song (7), Qt::ShiftModifier);
    EXPECT_EQ (selected(), (std::vector<int> { 2, 5, 6, 7 }));
    EXPECT_EQ (anchor(), 5);
    // Shift-clicking back over the anchor re-extends from the same base.
    selection.click (song (3), Qt::ShiftModifier);
    // The base is what was selected before the first extension, 2 and 5. Extending to 3 drops 6
    // and 7 again and appends 3 and 4 in list order. The four clicks so far gave one notice each.
    EXPECT_EQ (selected(), (std::vector<int> { 2, 5, 3, 4 }));
    EXPECT_EQ (told, 4);

    // Ctrl on the anchor takes it out; the last selected song left becomes the anchor.
    selection.click (song (5), Qt::ControlModifier);
    EXPECT_EQ (selected(), (std::vector<int> { 2, 3, 4 }));
    EXPECT_EQ (anchor(), 4);

    // A plain click selects one song; clicking it again tells nobody but forgets the base.
    selection.click (song (8), Qt::NoModifier);
    const int toldBefore = told;
    selection.click (song (8), Qt::NoModifier);
    EXPECT_EQ (told, toldBefore);
    selection.click (song (9), Qt::ShiftModifier);
    // The range 8 to 9 grows from the new anchor alone; nothing of the earlier 2, 3, 4 returns.
    EXPECT_EQ (selected(), (std::vector<int> { 8, 9 }));
}

TEST_F (SongListSelectionTest, ShiftExtensionFallsBackToASingleSongWhenTheAnchorIsNotShown)
{
    selection.click (song (4), Qt::NoModifier);
    // Song 4 stays the anchor but is no longer in the list, so there is no range to build and the
    // clicked song becomes both selection and anchor.
    selection.setExplicitSongs (std::vector<SongRecord> { song (1), song (2), song (3) });
    selection.click (song (3), Qt::ShiftModifier);
    EXPECT_EQ (selected(), (std::vector<int> { 3 }));
    EXPECT_EQ (anchor(), 3);
}

TEST_F (SongListSelectionTest, ArrowsStepFromTheAnchorAndShiftMovesTheFarEnd)
{
    // Without an anchor the first step lands on the first song. The Up that follows cannot move,
    // yet it asks for the reveal again, hence two zeros.
    press (listKeys, Qt::Key_Down);
    EXPECT_EQ (selected(), (std::vector<int> { 0 }));
    press (listKeys, Qt::Key_Up);
    EXPECT_EQ (selected(), (std::vector<int> { 0 }));
    EXPECT_EQ (revealed, (std::vector<int> { 0, 0 }));

    selection.click (song (3), Qt::NoModifier);
    press (listKeys, Qt::Key_Down, Qt::ShiftModifier);
    press (listKeys, Qt::Key_Down, Qt::ShiftModifier);
    // The anchor stays at 3 while the far end moves to 4 and then 5; Up takes the far end back to
    // 4.
    EXPECT_EQ (selected(), (std::vector<int> { 3, 4, 5 }));
    EXPECT_EQ (anchor(), 3);
    press (listKeys, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ (selected(), (std::vector<int> { 3, 4 }));
    // Past the anchor the far end turns to the other side.
    press (listKeys, Qt::Key_Up, Qt::ShiftModifier);
    // The Up before this one brought the far end onto the anchor, leaving 3 alone; this one takes
    // it to 2. The range is then listed in list order, not from the anchor.
    press (listKeys, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ (selected(), (std::vector<int> { 2, 3 }));
    EXPECT_EQ (revealed.back(), 2);

    // At the end of the list the step stays on the last song.
    selection.click (song (9), Qt::NoModifier);
    press (listKeys, Qt::Key_Down);
    EXPECT_EQ (selected(), (std::vector<int> { 9 }));

    // An empty explicit list is not the same as std::nullopt, which a later test uses to show the
    // library.
    selection.setExplicitSongs (std::vector<SongRecord> {});
    revealed.clear();
    press (listKeys, Qt::Key_Down);
    EXPECT_TRUE (revealed.empty());
}

TEST_F (SongListSelectionTest, CtrlASelectsEveryShownSongAndEscapeClearsAndReleasesOnce)
{
    press (applicationKeys, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ (selected().size(), 10u);
    EXPECT_EQ (anchor(), 0);

    int released = 0;
    // The first Escape runs the callback and forgets it, so the second has nothing to release.
    selection.setPendingInteraction ([&] { ++released; });
    press (applicationKeys, Qt::Key_Escape);
    EXPECT_TRUE (selected().empty());
    EXPECT_FALSE (anchor());
    EXPECT_EQ (released, 1);
    EXPECT_FALSE (selection.hasPendingInteraction());
    press (applicationKeys, Qt::Key_Escape);
    EXPECT_EQ (released, 1);
}

TEST_F (SongListSelectionTest, BackspaceTakesTheSelectionOutOfTheShownPlaylistOnly)
{
    // The library list: no playlist shown, nothing is removed and the selection stays.
    auto& fake = FakeEngine::instance();
    fake.setInt ("musicLibrary_numberOfSongs", 3);
    for (int n = 0; n < 3; ++n)
        fake.setRecord ("musicLibrary_songInfo", infoOf (n), static_cast<std::uint64_t> (n));
    // Gives up the fixture's ten songs, so the list shows the three scripted library songs.
    selection.setExplicitSongs (std::nullopt);
    selection.click (song (1), Qt::NoModifier);
    press (applicationKeys, Qt::Key_Backspace);
    EXPECT_EQ (fake.callCount ("playlist_removeSongs"), 0);
    EXPECT_EQ (selected(), (std::vector<int> { 1 }));

    // A playlist: one call with the songs in selection order, then a cleared selection.
    for (const auto& [key, modifiers] : { std::pair { Qt::Key_Backspace, Qt::KeyboardModifiers (Qt::NoModifier) },
                                          std::pair { Qt::Key_Delete, Qt::KeyboardModifiers (Qt::ShiftModifier) } })
    {
        // Empties the call log so that each round can expect exactly one removal; it drops the
        // scripts too, which are set again below.
        fake.reset();
        const std::uintptr_t playlist = 0x900;
        fake.setIntFor ("playlist_nrOfSongs", playlist, 10);
        for (int n = 0; n < 10; ++n)
            fake.setRecord ("playlist_song", infoOf (n), static_cast<std::uint64_t> (n));
        selection.setShownPlaylist (bridge::Handle<PlaylistHandle> (reinterpret_cast<PlaylistHandle> (playlist)));
        // Song 5 is chosen before song 2, so the call must name 0x105 first although 2 stands
        // earlier in the list.
        selection.click (song (5), Qt::NoModifier);
        selection.click (song (2), Qt::ControlModifier);
        const int toldBefore = told;
        press (applicationKeys, key, modifiers);
        ASSERT_EQ (fake.callCount ("playlist_removeSongs"), 1);
        const auto calls = fake.calls();
        const auto removal = std::find_if (calls.begin(), calls.end(), [] (const std::string& call) {
            return call.starts_with ("playlist_removeSongs(");
        });
        EXPECT_EQ (*removal, "playlist_removeSongs(" + hex (playlist) + ", [" + hex (0x105) + " " + hex (0x102) + "], 2)");
        EXPECT_TRUE (selected().empty());
        // Removing and clearing together give one notice, not one per song.
        EXPECT_EQ (told, toldBefore + 1);
    }
}
