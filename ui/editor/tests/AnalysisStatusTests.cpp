/*
 * Checks when the analysis status shows progress, a warning or nothing, and that it keeps up with
 * the library and with the stored dismissal. `scriptLibrary` sets what the fake engine answers,
 * while `StatusFixture` brings an empty preference file and a frame clock run by hand. The fixture
 * has to come first, since building it resets the engine and would wipe a script set earlier.
 * After a change the tests run one frame before they look at the view again.
 */
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/editor/AnalysisStatusEntry.h"
#include "ui/kit/AppButton.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/ScriptedMouse.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
using uitest::FakeEngine;
using editor::AnalysisStatusForm;

// Library songs 0x700 + i; the first `analysed` of them are analysed.
void scriptLibrary (int count, int analysed, std::int64_t queued)
{
    // `queued` is set on its own and need not fit the number of songs; one test queues 12 files
    // beside 2 songs.
    auto& fake = FakeEngine::instance();
    fake.setInt ("musicLibrary_numberOfSongs", count);
    fake.setInt ("musicLibrary_numberOfSongsQueuedForAnalysis", queued);
    for (int i = 0; i < count; ++i)
    {
        const auto song = 0x700 + static_cast<std::uintptr_t> (i);
        fake.setRecord ("musicLibrary_songInfo", SongInfo { 0, "Title", "Artist", 100.0, reinterpret_cast<SongHandle> (song) },
                        static_cast<std::uint64_t> (i));
        fake.setIntFor ("songMusicalAnatomy_hasAnalysed", song, i < analysed ? 1 : 0);
    }
}

struct StatusFixture
{
    StatusFixture() { FakeEngine::instance().reset(); }
    ~StatusFixture() { FakeEngine::instance().reset(); }

    std::filesystem::path file = std::filesystem::temp_directory_path() / ("mixwell-analysis-status-" + std::to_string (::getpid()) + ".json");
    // Removes what an earlier fixture of this process left, so a dismissal written there is not
    // read again. `file` has to be declared above, because members are initialised in that order.
    std::shared_ptr<toolkit::PreferenceStore> store = [this] {
        std::filesystem::remove (file);
        return toolkit::PreferenceStore::load (file);
    }();
    bridge::UiPreferences preferences { *store };
    uitest::ManualFrameClock frames;
};
} // namespace

TEST (AnalysisStatus, TheEntryTakesItsFormInOrder)
{
    // A queue that is not empty wins, whatever was dismissed. After that, unanalysed songs give
    // the warning unless it was dismissed, and everything else shows nothing.
    struct Case
    {
        const char* name;
        int songs, analysed;
        std::int64_t queued;
        bool dismissed;
        AnalysisStatusForm form;
    };
    const Case cases[] = {
        { "queued: progress even with the warning dismissed", 3, 1, 2, true, AnalysisStatusForm::progress },
        { "queued and unanalysed songs", 3, 1, 2, false, AnalysisStatusForm::progress },
        { "all analysed", 3, 3, 0, false, AnalysisStatusForm::nothing },
        { "one unanalysed", 3, 2, 0, false, AnalysisStatusForm::warning },
        { "one unanalysed, dismissed", 3, 2, 0, true, AnalysisStatusForm::nothing },
        { "an empty library", 0, 0, 0, false, AnalysisStatusForm::nothing },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StatusFixture f;
        scriptLibrary (c.songs, c.analysed, c.queued);
        f.preferences.unanalysedWarningDismissed().write (c.dismissed);
        bridge::MusicLibraryService library;
        EXPECT_EQ (editor::analysisStatusEntry (library, f.preferences), c.form);
    }
}

TEST (AnalysisStatus, TheWarningGoesTheFrameAfterItIsDismissed)
{
    StatusFixture f;
    scriptLibrary (4, 3, 0);
    bridge::MusicLibraryService library;
    editor::AnalysisStatusView view (library, f.preferences);
    ASSERT_EQ (view.form(), AnalysisStatusForm::warning);
    EXPECT_EQ (view.text(), "1 files not analysed");
    // Asks `isHidden()` because the view is not shown yet and `isVisible()` would be false for any
    // child of it.
    ASSERT_FALSE (view.dismissButton()->isHidden());
    EXPECT_EQ (view.dismissButton()->toolTip(), "Dismiss warning");

    view.resize (300, 32);
    view.show();
    uitest::clickCentre (*view.dismissButton());
    // The click itself writes the preference; the form is checked after the frame below.
    EXPECT_TRUE (f.preferences.unanalysedWarningDismissed().read());
    f.frames.frame();
    EXPECT_EQ (view.form(), AnalysisStatusForm::nothing);
    EXPECT_EQ (view.height(), 0);
}

TEST (AnalysisStatus, ProgressCountsTheQueueAndFollowsTheLibrary)
{
    StatusFixture f;
    // Both songs are analysed while 12 files are queued, so the number shown can come from the
    // queue alone.
    scriptLibrary (2, 2, 12);
    bridge::MusicLibraryService library;
    editor::AnalysisStatusView view (library, f.preferences);
    EXPECT_EQ (view.form(), AnalysisStatusForm::progress);
    EXPECT_EQ (view.text(), "12 files remaining");
    EXPECT_EQ (view.cursor().shape(), Qt::PointingHandCursor);

    FakeEngine::instance().setInt ("musicLibrary_numberOfSongsQueuedForAnalysis", 1);
    // The new number sits in the engine, which tells nobody by itself; this notice makes the view
    // ask again.
    library.libraryChanged.notify();
    f.frames.frame();
    EXPECT_EQ (view.text(), "1 file remaining");

    FakeEngine::instance().setInt ("musicLibrary_numberOfSongsQueuedForAnalysis", 0);
    library.libraryChanged.notify();
    f.frames.frame();
    EXPECT_EQ (view.form(), AnalysisStatusForm::nothing);
}
