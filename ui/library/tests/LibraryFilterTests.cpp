/*
 * Tests the library's toolbar controls against a scripted engine: the filter chip, the
 * missing-files button, the selection bar and the playlist submenu. The fake engine is one shared
 * instance, so the fixture clears it around each test and a test scripts its answers before it
 * creates the control that reads them. Input goes in as events sent straight to the widget, which
 * are handled before the call returns. The checks then read the control's state, the services
 * behind it, or pixels of a rendered image.
 */
#include "ui/library/AddToPlaylistSubmenu.h"
#include "ui/library/LibraryFilterControl.h"
#include "ui/library/MissingFilesMenuButton.h"
#include "ui/library/SelectionBar.h"
#include "ui/library/tests/SongTableFixture.h"
#include "ui/testing/FakeMenuHost.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace
{
using namespace librarytest;

// The services are members, so they are constructed before SetUp() resets the engine and destroyed
// after TearDown() has reset it again.
class LibraryFilterTest : public ::testing::Test
{
protected:
    void SetUp() override { FakeEngine::instance().reset(); }
    void TearDown() override { FakeEngine::instance().reset(); }

    /** The library holds `count` songs; those listed in `missing` have no file. */
    void scriptLibrary (int count, std::vector<int> missing = {})
    {
        auto& fake = FakeEngine::instance();
        fake.setInt ("musicLibrary_numberOfSongs", count);
        // The records hold bare pointers into these strings, so the strings must outlive the call
        // and stay where they are. The vector is static and never grows for that reason, which
        // limits `count` to 64.
        static std::vector<std::string> titles (64);
        for (int n = 0; n < count; ++n)
        {
            titles[static_cast<std::size_t> (n)] = "Title " + std::to_string (n);
            const SongInfo info { 0, titles[static_cast<std::size_t> (n)].c_str(), "", 0.0, handleOf (n) };
            fake.setRecord ("musicLibrary_songInfo", info, static_cast<std::uint64_t> (n));
            // A song is on disk unless its number is listed: with `missing` = { 1 }, songs 0 and 2
            // answer 1 and song 1 answers 0.
            fake.setIntFor ("songInfo_existsOnDisk", keyOf (n), std::find (missing.begin(), missing.end(), n) == missing.end() ? 1 : 0);
        }
    }

    // The event can live on the stack because sendEvent() delivers it at once and takes no
    // ownership.
    void press (QWidget& widget, QPointF at)
    {
        QMouseEvent event (QEvent::MouseButtonPress, at, widget.mapToGlobal (at), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent (&widget, &event);
    }

    bridge::MusicLibraryService library;
    bridge::PlaylistLibraryService playlists;
};
} // namespace

// The cases run one after another on the same filter without clearing it in between, so each must
// also replace the chip of the case before.
TEST_F (LibraryFilterTest, EachFilterShowsItsChipAndTheCloseButtonClearsIt)
{
    auto& filter = library.songFilter;
    library::LibraryFilterControl control (filter);
    control.show();
    using Chip = library::LibraryFilterControl;
    struct Case
    {
        const char* what;
        std::function<void()> set;
        const char* icon;
        const char* label;
        QColor colour;
    };
    const auto stemSource = song (3, QStringLiteral ("Night Drive"));
    const std::vector<Case> cases {
        { "samples", [&] { filter.showSamples(); }, "assets/icons/samples.svg", "Samples", Chip::greyChip },
        { "music", [&] { filter.showMusic(); }, "assets/icons/music.svg", "Music", Chip::greyChip },
        { "missing", [&] { filter.showMissingFiles(); }, "assets/icons/missing_files.svg", "Showing missing", Chip::yellowChip },
        { "stems of a song", [&] { filter.showStemsOf (stemSource); }, "assets/icons/stems_dark.svg", "Stems for Night Drive", Chip::greyChip },
        { "a stem type", [&] { filter.showStemKind (bridge::StemKind::drums); }, "assets/icons/stems_drums_dark.svg", "", Chip::greyChip },
    };
    for (const auto& c : cases)
    {
        c.set();
        const auto& face = control.face();
        EXPECT_TRUE (face.chip) << c.what;
        EXPECT_EQ (face.icon, c.icon) << c.what;
        EXPECT_EQ (face.label, c.label) << c.what;
        const auto image = uitest::UiTestApp::render (control, control.sizeHint());
        EXPECT_EQ (image.height(), 32) << c.what;
        // Two points near the left edge, one at half height and one close to the top, show that
        // the chip's colour fills its height and is not just a band behind the icon.
        uitest::expectPixel (image, 4, 16, c.colour);
        uitest::expectPixel (image, 4, 2, c.colour);
        EXPECT_EQ (control.closeButton().size(), QSizeF (32, 32));
    }

    // Turning music on while the missing files show leaves music alone.
    filter.showMissingFiles();
    filter.showMusic();
    EXPECT_TRUE (filter.music());
    EXPECT_FALSE (filter.missing());
    EXPECT_EQ (control.face().label, "Music");

    // Closing the chip has to clear the filter itself, not only the control's face.
    press (control, control.closeButton().center());
    EXPECT_FALSE (control.face().chip);
    EXPECT_FALSE (filter.music());

    // Without a filter: the samples and the music buttons.
    press (control, control.musicButton().center());
    EXPECT_TRUE (filter.music());
    // The two buttons belong to the face without a filter, so the music chip must be closed before
    // the samples button can be pressed.
    press (control, control.closeButton().center());
    press (control, control.samplesButton().center());
    EXPECT_TRUE (filter.samples());
}

// Eighty wide letters far exceed the label's limit. The parts add up to 221 pixels, an upper bound
// that holds for any narrower cut too.
TEST_F (LibraryFilterTest, ALongSongTitleIsCutToTheLabelsWidth)
{
    library::LibraryFilterControl control (library.songFilter);
    library.songFilter.showStemsOf (song (1, QString (80, QChar ('W'))));
    // Icon, label at most 148 wide with its gap, divider, close button.
    EXPECT_LE (control.sizeHint().width(), 8 + 16 + 8 + 148 + 8 + 1 + 32);
}

// Song 1 of three has no file, which is enough for the button to appear.
TEST_F (LibraryFilterTest, TheMissingFilesButtonShowsWhileAFileIsMissingAndOffersItsTwoActions)
{
    scriptLibrary (3, { 1 });
    uitest::FakeMenuHost menus;
    int relocations = 0;
    // Declared before the buttons so that it is destroyed after them; a parent destroyed first
    // would try to delete its children, which live on the stack here.
    QWidget toolbar;
    library::MissingFilesMenuButton button (library, menus, [&] { ++relocations; }, false, &toolbar);
    toolbar.show();
    EXPECT_TRUE (button.isVisible());
    EXPECT_EQ (button.height(), 32);
    const auto image = uitest::UiTestApp::render (button, button.sizeHint());
    // Thirty pixels are left out at each end, so the colour has to be found in the middle, where
    // the text is.
    EXPECT_TRUE (holdsColour (image, QRect (30, 0, image.width() - 60, 32), QColor (0xFD, 0xE1, 0x8A))) << "the text";
    library::MissingFilesMenuButton compact (library, menus, {}, true, &toolbar);
    EXPECT_LT (compact.sizeHint().width(), button.sizeHint().width());

    press (button, QPointF (10, 10));
    ASSERT_EQ (menus.openCount(), 1);
    const auto& shown = menus.last();
    // The menu opens 4 pixels below the button: 32 of height plus 4.
    EXPECT_EQ (shown.position, button.mapToGlobal (QPoint (0, 36)));
    std::vector<QString> labels;
    // Focus sink rows are skipped, so the comparison covers the heading and the two actions.
    for (const auto& row : shown.menu.rows())
        if (row.kind != kit::MenuEntry::Kind::focusSink)
            labels.push_back (row.label);
    EXPECT_EQ (labels, (std::vector<QString> { "Files were renamed, moved or deleted", "Select new directory...", "Show all missing files" }));
    EXPECT_TRUE (menus.choose (0, "Select new directory..."));
    EXPECT_EQ (relocations, 1);
    // Each press opens a new menu, so the second choice goes to menu 1.
    press (button, QPointF (10, 10));
    EXPECT_TRUE (menus.choose (1, "Show all missing files"));
    EXPECT_TRUE (library.songFilter.missing());

    // Every file found again: the button goes at the library's next change.
    FakeEngine::instance().setIntFor ("songInfo_existsOnDisk", keyOf (1), 1);
    library.libraryChanged.notify();
    EXPECT_FALSE (button.isVisible());
}

// Follows one selection through the bar: what it shows, how keys move the selection, what its two
// parts do when pressed, and the requests it answers while hidden.
TEST_F (LibraryFilterTest, TheSelectionBarCountsTheSelectionAndStepsItByKey)
{
    bridge::SongListSelection selection (library, playlists);
    selection.setExplicitSongs (songs (4));
    // Outlives the bar for the same reason as any stack parent: children declared later are
    // destroyed first.
    QWidget toolbar;
    toolbar.resize (400, 40);
    std::vector<QPoint> menus;
    library::SelectionBar bar (selection, [&] (QPoint at) { menus.push_back (at); }, &toolbar);
    toolbar.show();
    EXPECT_FALSE (bar.isVisible()) << "nothing selected";

    selection.selectSingle (song (1));
    selection.toggle (song (2));
    selection.toggle (song (3));
    ASSERT_TRUE (bar.isVisible());
    EXPECT_EQ (bar.text(), "3 selected");
    const auto image = uitest::UiTestApp::render (toolbar, toolbar.size());
    // The bar's background is blended with what lies beneath it, so the expected colour is
    // computed from a toolbar pixel near the bottom right corner instead of being fixed.
    const auto base = image.pixelColor (390, 38);
    uitest::expectPixel (image, bar.x() + 4, bar.y() + 16, over (base, library::SelectionBar::background));

    // Keys are sent directly to the bar, so the test does not depend on keyboard focus.
    auto key = [&] (Qt::Key which, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event (QEvent::KeyPress, which, modifiers);
        QCoreApplication::sendEvent (&bar, &event);
    };
    // Shift+Down on the last song changes nothing.
    selection.selectSingle (song (3));
    key (Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ (selection.selectedSongs(), (std::vector<SongRecord> { song (3) }));
    // A plain Up moves the selection from song 3 to song 2; Up with Shift then keeps song 2 and
    // adds its neighbour, which makes two.
    key (Qt::Key_Up, Qt::NoModifier);
    EXPECT_EQ (selection.selectedSongs(), (std::vector<SongRecord> { song (2) }));
    key (Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ (selection.selectedSongs().size(), 2u);

    // One press on the menu part must call the menu callback exactly once.
    QMouseEvent pressMenu (QEvent::MouseButtonPress, bar.menuPart().center(), bar.mapToGlobal (bar.menuPart().center()), Qt::LeftButton,
                           Qt::LeftButton, {});
    QCoreApplication::sendEvent (&bar, &pressMenu);
    EXPECT_EQ (menus.size(), 1u);
    QMouseEvent pressClose (QEvent::MouseButtonPress, bar.closeButton().center(), bar.mapToGlobal (bar.closeButton().center()),
                            Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent (&bar, &pressClose);
    EXPECT_TRUE (selection.selectedSongs().empty());
    EXPECT_FALSE (bar.isVisible());

    // The screen's requests: every shown song; the third lets go of a drag too.
    EXPECT_FALSE (bar.escapeSelection()) << "not enabled while nothing is selected";
    EXPECT_FALSE (bar.removeFromPlaylist()) << "not in the library";
    // Works although the bar is hidden with nothing selected, and takes in all four songs.
    EXPECT_TRUE (bar.selectAll());
    EXPECT_EQ (selection.selectedSongs().size(), 4u);
    int released = 0;
    // Stands for a drag in progress: the escape must run this callback once as well as clear the
    // selection.
    selection.setPendingInteraction ([&] { ++released; });
    EXPECT_TRUE (bar.escapeSelection());
    EXPECT_TRUE (selection.selectedSongs().empty());
    EXPECT_EQ (released, 1);
}

TEST_F (LibraryFilterTest, AddToPlaylistListsThePlaylistsInOrderAndReportsTheChosenIndex)
{
    auto& fake = FakeEngine::instance();
    fake.setInt ("playlistLibrary_nrOfPlaylists", 3);
    // Each playlist gets a distinct pointer value that serves only as an identity: 0x900, 0x901
    // and 0x902.
    for (int i = 0; i < 3; ++i)
        fake.setPointerFor ("playlistLibrary_playlist", static_cast<std::uint64_t> (i), reinterpret_cast<void*> (0x900 + i));
    fake.setText ("playlist_name", "Warm up");
    std::vector<std::int64_t> added;
    const auto entry = library::AddToPlaylistSubmenu::entry (playlists, [&] (std::int64_t index) { added.push_back (index); });
    EXPECT_EQ (entry.label, "Add to playlist");
    EXPECT_EQ (entry.leadingIcon, "assets/icons/add_to_playlist.png");
    ASSERT_EQ (entry.submenu.size(), 3u);
    for (const auto& item : entry.submenu)
    {
        EXPECT_EQ (item.label, "Warm up");
        EXPECT_EQ (item.leadingIcon, "assets/icons/playlist.png");
    }
    // All three labels read the same, so they cannot tell whether each playlist was asked. The
    // call log can: the third one's pointer must appear exactly once.
    const auto names = fake.calls();
    EXPECT_EQ (std::count (names.begin(), names.end(), "playlist_name(0x902)"), 1) << "each playlist's own name";
    // Chosen out of order, so the result { 2, 0 } shows that each entry reports its own index and
    // not the order of the clicks.
    entry.submenu[2].action();
    entry.submenu[0].action();
    EXPECT_EQ (added, (std::vector<std::int64_t> { 2, 0 }));

    // Without playlists the entry is still made, with an empty submenu.
    fake.setInt ("playlistLibrary_nrOfPlaylists", 0);
    EXPECT_TRUE (library::AddToPlaylistSubmenu::entry (playlists, {}).submenu.empty());
}
