/*
 * Covers the export dialog from its opening to the run it starts, with a fake engine, fake menus
 * and real folders on disk. The dialog reads its first values from the preference store, falls
 * back to the engine's folder and the project's name, and writes its choices back when it is
 * destroyed. "Export" passes a Request to a callback, and the fixture collects these requests and
 * counts the closings. The later tests add the parts around the dialog: the conditions for opening
 * it, the copied playlist, and the link between a running export and the mix tabs.
 */
#include "ui/app/ExportDialog.h"

#include "toolkit/FrameClock.h"
#include "toolkit/PreferenceStore.h"
#include "ui/app/RequestExport.h"
#include "ui/bridge/MixExportController.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/FolderPicker.h"
#include "ui/kit/LabelledDropDown.h"
#include "ui/library/MixTabs.h"
#include "ui/testing/FakeClipMix.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using app::ExportDialog;
using uitest::FakeEngine;

// Answers like a user who cancels the folder chooser, so no system dialog can open and block a
// test.
struct NoFolders : kit::FolderPicker
{
    std::optional<QString> chooseFolder (QWidget*, const QString&) override { return std::nullopt; }
};

// Holds what a dialog needs to live: the store, menus, folder picker and mix that it is handed.
// The members are set up in the constructor, so a test only has to call open().
class ExportDialogTest : public ::testing::Test
{
protected:
    ExportDialogTest()
    {
        folder = fs::temp_directory_path() / ("mixwell-export-dialog-" + std::to_string (::getpid()));
        // Both folders are real because the dialog checks that its target exists; "exports" is the
        // engine's folder and "chosen" stands for one the user picked.
        fs::create_directories (folder / "exports");
        fs::create_directories (folder / "chosen");
        store = toolkit::PreferenceStore::load (folder / "ui_preferences.json");
        auto& fake = FakeEngine::instance();
        fake.setText ("userExportedMixesPath", (folder / "exports").string());
        fake.setText ("mixProject_name", "Friday Set");
    }
    ~ExportDialogTest() override
    {
        // The dialog writes its choices into the store as it is destroyed, so it goes first, then
        // the store, then the folder they are kept in.
        dialog.reset();
        store.reset();
        fs::remove_all (folder);
        FakeEngine::instance().reset();
    }

    // Builds a dialog over the current store. If one is still open, the new one is built before
    // the old one is destroyed and so misses its choices; tests that rely on stored choices reset
    // dialog first.
    ExportDialog& open()
    {
        dialog = std::make_unique<ExportDialog> (ExportDialog::Services { *store, menus, folders }, uitest::handleAt<ProjectHandle> (0x5100),
                                                 mix.mix(), [this] (const ExportDialog::Request& r) { requests.push_back (r); },
                                                 [this] { ++closings; });
        dialog->resize (412, 260);
        return *dialog;
    }

    /** Picks `label` from a drop-down as a user does: a click opens its menu, a row chooses. */
    void pick (kit::LabelledDropDown& dropDown, const QString& label)
    {
        const QPointF at = dropDown.fieldRect().center();
        // A release alone opens the menu.
        QMouseEvent release (QEvent::MouseButtonRelease, at, dropDown.mapToGlobal (at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent (&dropDown, &release);
        // The menu just opened is the last one shown, hence size minus one. The assertion leaves
        // this helper but not the calling test, which goes on with the failure recorded.
        ASSERT_TRUE (menus.choose (static_cast<int> (menus.shown().size()) - 1, label)) << label.toStdString();
        uitest::UiTestApp::processEvents();
    }

    void click (kit::AppButton& button)
    {
        const QPointF at = button.rect().center();
        for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease })
        {
            QMouseEvent event (type, at, button.mapToGlobal (at), Qt::LeftButton,
                               type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent (&button, &event);
        }
    }

    fs::path folder;
    std::shared_ptr<toolkit::PreferenceStore> store;
    uitest::FakeMenuHost menus;
    NoFolders folders;
    uitest::FakeClipMix mix { 0x700, 2 };
    std::unique_ptr<ExportDialog> dialog;
    std::vector<ExportDialog::Request> requests;
    int closings = 0;
};

// A first export: wav at 16 bits, no quality, into the engine's folder, named after the project.
TEST_F (ExportDialogTest, AnEmptyStoreOffersWavIntoTheExportsFolder)
{
    auto& view = open();
    EXPECT_EQ (view.settings().format, "wav");
    EXPECT_EQ (view.settings().bitDepth, 16);
    // Wav has no quality, so there is no chooser at all, and the request below carries 0 in its
    // place.
    EXPECT_EQ (view.qualityChooser(), nullptr);
    EXPECT_EQ (view.settings().folder.toStdString(), (folder / "exports").string());
    EXPECT_EQ (view.nameField().text(), "Friday Set");
    EXPECT_EQ (view.nameField().placeholderText(), "Enter mix name");
    click (view.exportButton());
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].format, "wav");
    EXPECT_EQ (requests[0].quality, 0);
    EXPECT_EQ (requests[0].name, "Friday Set");
    EXPECT_EQ (closings, 1);
}

struct FormatCase
{
    QString format;
    QString quality;   // empty: the format's default
    QString shown;
    int index;
};

// A format brings its first bit depth and first offered quality; the exporter gets the
// quality's index in the format's full list.
TEST_F (ExportDialogTest, AFormatBringsItsDefaultsAndTheQualityGoesAsItsIndex)
{
    // The last number is what the exporter receives: 23 for mp3's default of 320 Kb/s, 5 for
    // flac's default, 0 for its "Fastest" and 8 for its "Highest quality".
    for (const auto& c : { FormatCase { "mp3", {}, "320 Kb/s", 23 }, FormatCase { "flac", {}, "Default", 5 },
                           FormatCase { "flac", "Fastest", "Fastest", 0 }, FormatCase { "flac", "Highest quality", "Highest quality", 8 } })
    {
        SCOPED_TRACE (c.format.toStdString() + " " + c.shown.toStdString());
        // The requests outlive the dialog, so they are cleared for the count of 1 to hold in each
        // case.
        requests.clear();
        auto& view = open();
        pick (view.formatChooser(), c.format);
        ASSERT_NE (view.qualityChooser(), nullptr);
        EXPECT_EQ (view.bitDepthChooser().shownText(), "16");
        if (! c.quality.isEmpty())
            pick (*view.qualityChooser(), c.quality);
        EXPECT_EQ (view.qualityChooser()->shownText(), c.shown);
        view.exportNow();
        ASSERT_EQ (requests.size(), 1u);
        EXPECT_EQ (requests[0].format, c.format);
        EXPECT_EQ (requests[0].quality, c.index);
        // Destroying the dialog stores its choices for the next case. The default flac case thus
        // opens on mp3 at 320 Kb/s and must show "Default" after the change of format.
        dialog.reset();
    }
}

// Back to wav the quality goes, and with the dialog the stored quality; the next dialog opens
// with what the last one ended with.
TEST_F (ExportDialogTest, ChoicesAreStoredWhenTheDialogGoesAndTheQualityKeyWithoutOne)
{
    auto& view = open();
    pick (view.formatChooser(), "mp3");
    dialog.reset();
    EXPECT_EQ (store->getString ("export_quality"), "320 Kb/s");

    auto& again = open();
    EXPECT_EQ (again.settings().format, "mp3");
    pick (again.formatChooser(), "wav");
    EXPECT_EQ (again.qualityChooser(), nullptr);
    pick (again.bitDepthChooser(), "24");
    dialog.reset();
    // The key is removed rather than left at "320 Kb/s", so an old mp3 quality cannot turn up
    // beside wav.
    EXPECT_FALSE (store->contains ("export_quality"));
    EXPECT_EQ (store->getInt ("export_bit_depth"), 24);
    EXPECT_EQ (store->getString ("export_format"), "wav");
}

// A folder that went away is the engine's folder again, at opening and at "Export" (which then
// exports nothing). A blank name exports nothing; a "/" cannot lead the file out of the folder.
TEST_F (ExportDialogTest, AMissingFolderOrABlankNameExportsNothing)
{
    // "gone" was not created by the fixture, so the stored path leads nowhere.
    store->setString ("export_path", (folder / "gone").string());
    auto& view = open();
    EXPECT_EQ (view.settings().folder.toStdString(), (folder / "exports").string());
    // Closed before the next path is stored, so that what the dialog writes on its way out cannot
    // replace it.
    dialog.reset();

    store->setString ("export_path", (folder / "chosen").string());
    auto& shown = open();
    EXPECT_EQ (shown.settings().folder.toStdString(), (folder / "chosen").string());
    // The folder disappears while the dialog shows it, so the check made at opening no longer
    // covers it and exportNow has to look again.
    fs::remove_all (folder / "chosen");
    shown.exportNow();
    EXPECT_TRUE (requests.empty());
    EXPECT_EQ (closings, 0) << "the dialog stays open";
    EXPECT_EQ (shown.settings().folder.toStdString(), (folder / "exports").string());

    // Spaces alone count as blank. The folder is valid again by now, so the name is what holds the
    // export back.
    shown.nameField().setText ("   ");
    shown.exportNow();
    EXPECT_TRUE (requests.empty());
    shown.nameField().setText ("../b/c");
    shown.exportNow();
    ASSERT_EQ (requests.size(), 1u);
    // Each slash becomes a dash and the dots stay, so "../b/c" turns into the single file name
    // "..-b-c".
    EXPECT_EQ (requests[0].name, "..-b-c");
}

// The dialog opens only over a loaded mix while no export runs, titled "Export settings".
TEST_F (ExportDialogTest, OpensOnlyWhileNoExportRunsAndTheMixLoads)
{
    auto& fake = FakeEngine::instance();
    QWidget window;
    window.resize (800, 600);
    kit::DialogHost host (window);
    const ExportDialog::Services services { *store, menus, folders };
    const auto project = uitest::handleAt<ProjectHandle> (0x5100);
    const auto noExport = [] (const ExportDialog::Request&) {};

    // No pointer is set for mixProject_loadMix yet, so loading the mix fails and no dialog opens.
    EXPECT_EQ (app::openExportDialog (host, services, project, noExport), nullptr) << "no mix loads";
    fake.setPointerFor ("mixProject_loadMix", 0x5100, reinterpret_cast<void*> (std::uintptr_t (0x700)));
    // The mix loads from here on, so the running export is the one remaining reason to refuse.
    fake.setInt ("kelvo_isMixExportingThreadRunning", 1);
    EXPECT_EQ (app::openExportDialog (host, services, project, noExport), nullptr) << "an export runs";
    fake.setInt ("kelvo_isMixExportingThreadRunning", 0);
    auto* frame = app::openExportDialog (host, services, project, noExport);
    ASSERT_NE (frame, nullptr);
    EXPECT_EQ (frame->options().title, "Export settings");
    EXPECT_NE (dynamic_cast<ExportDialog*> (frame->content()), nullptr);
    frame->close();
}

// The track list: each clip in mix order, "<artist> - <title>" or the file's name, at its
// start in the mix; "Copied to clipboard" for 4 s.
TEST_F (ExportDialogTest, TheCopiedPlaylistListsTheClipsInMixOrder)
{
    auto& fake = FakeEngine::instance();
    // The clip at 900.0 is added before the one at 0.0, so a list in order of adding would come
    // out the wrong way round.
    mix.add ({ 0xB1, 1, 900.0, 1000.0 });
    mix.add ({ 0xA1, 0, 0.0, 100.0 });
    SongInfo titled {};
    titled.title = "T";
    titled.artist = "A";
    titled.song = reinterpret_cast<SongHandle> (std::uintptr_t (0x9A1));
    fake.setRecord ("mixClip_sourceSongInfo", titled, 0xA1);
    SongInfo untitled {};
    untitled.title = "";
    untitled.artist = "";
    untitled.song = reinterpret_cast<SongHandle> (std::uintptr_t (0x9B1));
    fake.setRecord ("mixClip_sourceSongInfo", untitled, 0xB1);
    // With title and artist empty, the file name stands in, cut at its first dot: "b.final.mp3"
    // becomes "b".
    fake.setText ("songInfo_fileName@" + uitest::hex (0x9B1), "b.final.mp3");
    int asked = 0;
    // The first question is answered with 0.4 s and the later ones with 3725.9 s. Fractions are
    // dropped and minutes do not roll over into hours: 3725 is 62 times 60 plus 5, shown as 62:05.
    fake.onCall ("mixTimeline_elapsedSecsByBeat", [&] { fake.setReal ("mixTimeline_elapsedSecsByBeat", asked++ == 0 ? 0.4 : 3725.9); });

    EXPECT_EQ (app::mixPlaylistText (mix.mix()), "1. A - T [00:00]\n2. b [62:05]");

    // Copying builds the list again, so the counter starts over; otherwise the first clip would
    // get 3725.9 s as well.
    asked = 0;
    auto& view = open();
    click (view.copyButton());
    EXPECT_EQ (QGuiApplication::clipboard()->text(), "1. A - T [00:00]\n2. b [62:05]");
    EXPECT_TRUE (view.showsCopied());
    EXPECT_EQ (view.copyButton().options().label, "Copied to clipboard");
    // The wait of up to 6 s leaves room beyond the 4 s for which the label shows.
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return ! view.showsCopied(); }, std::chrono::seconds (6)));
    EXPECT_EQ (view.copyButton().options().label, "Copy mix playlist");
}

// "Export..." from anywhere: the dialog's "Export" begins the run on the project's mix and shows
// its tab; a tab closed during the run leaves the mix loaded until the run is idle again.
TEST_F (ExportDialogTest, RequestExportRunsAndShowsTheTabAndKeepsTheMixLoaded)
{
    auto& fake = FakeEngine::instance();
    const auto project = uitest::handleAt<ProjectHandle> (0x5100);
    // The project has to answer both for loading its mix and for the mix it has loaded, and below
    // it is also the library's only project, so the tabs can find it.
    fake.setPointerFor ("mixProject_loadMix", 0x5100, reinterpret_cast<void*> (std::uintptr_t (0x700)));
    fake.setPointerFor ("mixProject_loadedMix", 0x5100, reinterpret_cast<void*> (std::uintptr_t (0x700)));
    fake.setInt ("mixProjectLibrary_numProjects", 1);
    fake.setPointerFor ("mixProjectLibrary_project", 0, reinterpret_cast<void*> (std::uintptr_t (0x5100)));
    fake.setText ("mix_beginExport", (folder / "exports" / "Friday Set.wav").string());

    uitest::ManualFrameClock clock;
    library::MixTabs tabs (toolkit::FrameClock::shared());
    // With manual polling the controller's state moves at the calls to poll() below and not by a
    // timer, which keeps the steps in a fixed order.
    bridge::MixExportController exports ({}, bridge::MixExportController::Polling::manual);
    // Connects the two before a tab can close; the tabs then hold back from unloading a mix that
    // the controller is still exporting.
    app::keepExportedMixLoaded (tabs, exports);
    QWidget window;
    window.resize (800, 600);
    kit::DialogHost host (window);
    const ExportDialog::Services services { *store, menus, folders };

    auto* frame = app::requestExport (host, services, exports, tabs, project);
    ASSERT_NE (frame, nullptr);
    auto* content = dynamic_cast<ExportDialog*> (frame->content());
    ASSERT_NE (content, nullptr);
    content->exportNow();
    EXPECT_EQ (exports.state(), bridge::MixExportState::starting);
    EXPECT_EQ (fake.callsOf ("mix_beginExport").size(), 1u);
    EXPECT_EQ (exports.outputPath().toStdString(), (folder / "exports" / "Friday Set.wav").string());
    // One tab was there already, so the project's tab is the second, at index 1, and becomes the
    // current one.
    ASSERT_EQ (tabs.count(), 2);
    EXPECT_EQ (tabs.current(), 1);
    EXPECT_EQ (tabs.tabAt (1)->project, project);
    EXPECT_EQ (tabs.tabAt (1)->mode, library::MixTabMode::editing);

    fake.setInt ("kelvo_isMixExportingThreadRunning", 1);
    EXPECT_EQ (app::requestExport (host, services, exports, tabs, project), nullptr) << "one export at a time";
    fake.setInt ("kelvo_isMixExportingThreadRunning", 0);

    const auto unloads = [&] { return fake.callCount ("mixProject_unloadMix"); };
    // Closing the tab leaves the mix unshown, and the frame gives the tabs their chance to unload
    // it. The export has not been dismissed, so the count must stay at 0.
    tabs.closeTab (1);
    clock.frame();
    EXPECT_EQ (unloads(), 0) << "polled by the run";
    fake.setInt ("mix_finishedExport", 1);
    fake.setReal ("mix_exportProgress", -1.0);
    // The poll picks up the finished run and dismiss brings the controller back to idle. Only
    // after both does unloadUnshownMixes let the mix go.
    exports.poll();
    exports.dismiss();
    tabs.unloadUnshownMixes();
    EXPECT_EQ (unloads(), 1) << "free once the run is idle";
}
} // namespace
