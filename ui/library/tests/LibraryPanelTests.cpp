/*
 * Tests the library panel and its import chip over a scripted engine and a real preference file. A
 * test scripts the library first and calls make() afterwards, because the panel is built from the
 * engine's answers at that point. Menus, file dialogs and frames are fakes that record requests or
 * wait for the test to act. The preference store really writes to disk, which lets one test
 * rebuild everything over the same file as a restarted app would.
 */
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DragController.h"
#include "ui/kit/ProgressRing.h"
#include "ui/kit/Value.h"
#include "ui/library/ImportProgressChip.h"
#include "ui/library/MissingFilesMenuButton.h"
#include "ui/library/MusicLibraryPanel.h"
#include "ui/library/SelectionBar.h"
#include "ui/library/SongTable.h"
#include "ui/library/UnanalysedWarningChip.h"
#include "ui/library/tests/SongTableFixture.h"
#include "ui/testing/FakeFileDialogs.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/ScriptedMouse.h"

#include <gtest/gtest.h>

#include <QEnterEvent>

#include <unistd.h>

#include <filesystem>
#include <string>

using namespace librarytest;

namespace
{
// The process id keeps test processes running side by side apart. Within one process the path
// stays the same, so a store loaded later finds what an earlier one wrote, and each fixture has to
// remove the file when it is done.
std::filesystem::path storeFile()
{
    return std::filesystem::temp_directory_path() / ("mixwell-library-panel-" + std::to_string (::getpid()) + ".json");
}

/** The library of `count` songs as the fake plays it: the first `analysed` analysed, those
    below `missingBelow` without a file, `queued` files waiting. */
void scriptLibrary (int count, int analysed, std::int64_t queued, int missingBelow = 0)
{
    auto& fake = FakeEngine::instance();
    fake.setInt ("musicLibrary_numberOfSongs", count);
    fake.setInt ("musicLibrary_numberOfSongsQueuedForAnalysis", queued);
    for (int n = 0; n < count; ++n)
    {
        fake.setRecord ("musicLibrary_songInfo", SongInfo { 0, "Title", "Artist", 100.0, handleOf (n) }, static_cast<std::uint64_t> (n));
        // The thresholds split the library by song number: with `count` 4 and `analysed` 3, songs
        // 0 to 2 are analysed and song 3 is not. `missingBelow` works from the same end, so 1
        // takes the file from song 0 only.
        fake.setIntFor ("songMusicalAnatomy_hasAnalysed", keyOf (n), n < analysed ? 1 : 0);
        fake.setIntFor ("songInfo_existsOnDisk", keyOf (n), n < missingBelow ? 0 : 1);
        fake.setIntFor ("songInfo_annotationStatus", keyOf (n), SONG_ANNOTATION_IDLE);
    }
}

/** The panel over the fake engine's library, 900 × 500 and shown, with its own preference
    store on disk. */
struct PanelFixture
{
    PanelFixture()
    {
        FakeEngine::instance().reset();
        std::filesystem::remove (storeFile());
    }
    // The panel is destroyed by hand so that it goes while the engine's script is still in place;
    // as a plain member it would go only after the reset.
    ~PanelFixture()
    {
        panel.reset();
        FakeEngine::instance().reset();
        std::filesystem::remove (storeFile());
    }

    // Kept apart from the constructor so that a test can script the engine first, and so that it
    // can run again. Before a second call the panel must be gone, since the first line replaces
    // the selection the old panel refers to.
    void make()
    {
        selection = std::make_unique<bridge::SongListSelection> (library, playlists);
        panel = std::make_unique<library::MusicLibraryPanel> (library::MusicLibraryPanel::Services {
            .library = library,
            .playlists = playlists,
            .preferences = *preferences,
            .selection = *selection,
            .searchText = searchText,
            .menus = menus,
            .drags = drags,
            .fileDialogs = &pickers,
            .warningAction = [this] { ++warningClicks; } });
        panel->resize (900, 500);
        panel->show();
        // Lets the events queued by showing and resizing run before a test looks at geometry or
        // visibility.
        uitest::UiTestApp::processEvents();
    }

    uitest::ManualFrameClock frames;
    // The order of these members matters: the preferences are built on the store, and the panel,
    // declared last, refers to most of what stands above it.
    std::shared_ptr<toolkit::PreferenceStore> store = toolkit::PreferenceStore::load (storeFile());
    std::unique_ptr<bridge::UiPreferences> preferences = std::make_unique<bridge::UiPreferences> (*store);
    bridge::MusicLibraryService library;
    bridge::PlaylistLibraryService playlists;
    std::unique_ptr<bridge::SongListSelection> selection;
    kit::Value<QString> searchText;
    uitest::FakeMenuHost menus;
    uitest::FakeFileDialogs pickers;
    kit::DragController drags;
    int warningClicks = 0;
    std::unique_ptr<library::MusicLibraryPanel> panel;
};
} // namespace

// The loop covers the singular and the plural, making a new chip for each count after the engine
// is scripted. It leaves 12 files queued, which the chip below relies on.
TEST (ImportProgressChip, CountsTheQueueAndOffersToAbortItWhileHovered)
{
    PanelFixture f;
    for (const auto& [queued, text] : { std::pair<std::int64_t, const char*> { 1, "1 file remaining" }, { 12, "12 files remaining" } })
    {
        scriptLibrary (2, 2, queued);
        library::ImportProgressChip chip (f.library);
        EXPECT_EQ (chip.text(), text);
    }

    library::ImportProgressChip chip (f.library);
    chip.resize (chip.sizeHint());
    chip.show();
    uitest::UiTestApp::processEvents();
    // Puts the chip into the state without hover explicitly, so the checks that follow start from
    // a known one.
    hover (chip, false);
    EXPECT_EQ (chip.height(), 32);
    // The text may take 120 to 180 pixels, which makes the whole chip 156 to 216 wide.
    EXPECT_GE (chip.width(), 8 + 16 + 4 + 120 + 8);
    EXPECT_LE (chip.width(), 8 + 16 + 4 + 180 + 8);
    EXPECT_FALSE (chip.spinner().isHidden());
    EXPECT_FALSE (holdsColour (chip.grab().toImage(), chip.iconRect(), library::ImportProgressChip::stopColour, 24));

    hover (chip, true);
    EXPECT_EQ (chip.text(), "Abort remaining");
    EXPECT_TRUE (chip.spinner().isHidden());
    EXPECT_TRUE (holdsColour (chip.grab().toImage(), chip.iconRect(), library::ImportProgressChip::stopColour, 24))
        << "the red stop mark takes the spinner's place";
    // The count must come back once the pointer leaves, as hovering alone aborts nothing.
    hover (chip, false);
    EXPECT_EQ (chip.text(), "12 files remaining");
}

// One of three songs is analysed while five files wait. Both chips would have a reason to show,
// and the warning about the other two songs must hold back until the queue is empty.
TEST (MusicLibraryPanel, AbortingTheQueueEmptiesItAndTheChipGoes)
{
    PanelFixture f;
    scriptLibrary (3, 1, 5);
    // The engine's queue is empty once it has cancelled.
    FakeEngine::instance().onCall ("musicLibrary_cancelAndRemoveAllFilesQueuedForAnalysis",
                                   [] { FakeEngine::instance().setInt ("musicLibrary_numberOfSongsQueuedForAnalysis", 0); });
    f.make();
    auto& chip = f.panel->progressChip();
    ASSERT_FALSE (chip.isHidden());
    EXPECT_TRUE (f.panel->warningChip().isHidden()) << "the queue's chip wins over the warning";
    EXPECT_EQ (chip.text(), "5 files remaining");

    hover (chip, true);
    uitest::clickCentre (chip);
    EXPECT_EQ (FakeEngine::instance().callCount ("musicLibrary_cancelAndRemoveAllFilesQueuedForAnalysis"), 1);
    EXPECT_TRUE (chip.isHidden());
    EXPECT_FALSE (f.panel->warningChip().isHidden()) << "two songs are still not analysed";
    EXPECT_EQ (f.panel->warningChip().text(), "2 files not analysed");
}

TEST (MusicLibraryPanel, ADismissedWarningStaysAwayAfterARestart)
{
    PanelFixture f;
    scriptLibrary (4, 3, 0);
    f.make();
    auto& warning = f.panel->warningChip();
    ASSERT_FALSE (warning.isHidden());
    EXPECT_EQ (warning.text(), "1 files not analysed");
    EXPECT_EQ (warning.dismissButton()->toolTip(), "Dismiss warning");

    // The chip's centre lies outside its close button, so this click must run the action and leave
    // the preference alone.
    uitest::clickCentre (warning);
    EXPECT_EQ (f.warningClicks, 1) << "a click on the chip runs the page's action";
    EXPECT_FALSE (f.preferences->unanalysedWarningDismissed().read());

    uitest::clickCentre (*warning.dismissButton());
    EXPECT_TRUE (f.preferences->unanalysedWarningDismissed().read());
    // The chip is checked only after one frame has been stepped by hand, since the clock does not
    // advance on its own.
    f.frames.frame();
    EXPECT_TRUE (warning.isHidden());

    // The app starts again over the same file.
    f.panel.reset();
    f.preferences.reset();
    f.store->flush();
    f.store = toolkit::PreferenceStore::load (storeFile());
    f.preferences = std::make_unique<bridge::UiPreferences> (*f.store);
    f.make();
    // Song 3 is still not analysed, so only the stored dismissal can keep the warning hidden.
    EXPECT_TRUE (f.panel->warningChip().isHidden());
    EXPECT_TRUE (f.panel->progressChip().isHidden());
}

// Song 0 has no file, which brings up the missing-files button. The test then goes through the
// toolbar and a table row in turn, counting menus on the way.
TEST (MusicLibraryPanel, TheToolbarAndRowsReachTheirServices)
{
    PanelFixture f;
    scriptLibrary (3, 3, 0, 1);
    // The answer is queued before the menu entry that asks for a folder is chosen.
    f.pickers.folderAnswers.push_back (QString());
    f.make();
    f.panel->showSongs (songs (3), *f.selection);

    // "Select new directory..." of the missing-files menu relocates through the panel's service.
    auto& missing = f.panel->missingFilesButton();
    ASSERT_FALSE (missing.isHidden());
    QMouseEvent press (QEvent::MouseButtonPress, QPointF (8, 8), missing.mapToGlobal (QPointF (8, 8)), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent (&missing, &press);
    ASSERT_EQ (f.menus.openCount(), 1);
    ASSERT_TRUE (f.menus.choose (0, "Select new directory..."));
    // Exactly one dialog, and one for a folder, shows that the request went through the dialogs
    // handed to the panel.
    ASSERT_EQ (f.pickers.asked.size(), 1u);
    EXPECT_EQ (f.pickers.asked.front().kind, uitest::FakeFileDialogs::Asked::folder);

    // A secondary click on a row opens the song row menu for it; the selection bar shows it.
    auto& table = f.panel->table();
    // Row positions are in the viewport's coordinates, and a scroll area receives its mouse input
    // there, so the event goes to the viewport and not to the table.
    const auto row = table.rowRect (1).center();
    QMouseEvent secondary (QEvent::MouseButtonPress, row, table.viewport()->mapToGlobal (row), Qt::RightButton, Qt::RightButton, {});
    QCoreApplication::sendEvent (table.viewport(), &secondary);
    // Two menus in all: the one of the missing files and the one of the row.
    ASSERT_EQ (f.menus.shown().size(), 2u);
    EXPECT_NE (f.menus.last().menu.find ("Remove"), nullptr);
    // Nothing was selected before, so the secondary click itself must have selected its row.
    EXPECT_EQ (f.selection->selectedSongs().size(), 1u);
    EXPECT_EQ (f.panel->selectionBar().text(), "1 selected");
    EXPECT_EQ (&f.panel->viewWidget(), f.panel.get()) << "a page lays out the panel, not only its table";
}
