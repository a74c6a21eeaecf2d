/*
 * Runs the update check from the version document to the installed file, with the engine replaced
 * by a fake. A check takes an UpdateContext, reads the document, compares release dates and may
 * put a dialog on the fixture's host; the dialog then works through the services it was given.
 * ScriptedDownloads lets a test send the download events by hand, while storedDownloads copies
 * real files from a temporary cloud folder and needs the event loop to run until the copy ends.
 * Counters and log lines in the fixture show what was called, and its constructor and destructor
 * reset the folder and the process-wide fake around each test.
 */
#include "ui/app/UpdateChecker.h"
#include "ui/app/UpdateDialog.h"
#include "ui/app/services/CloudServices.h"

#include "ui/kit/AppButton.h"
#include "ui/kit/ControlColours.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/testing/DialogProbes.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"

#include <QJsonDocument>
#include <QLabel>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using app::DownloadEvent;
using app::DownloadStatus;
using app::UpdateDialog;
using uitest::FakeEngine;

// In seconds since the Unix epoch. Tests add or subtract 86400, one day, to make the other release
// later or earlier.
constexpr qint64 january2026 = 1767225600;
const QString dialogTitle = QStringLiteral ("New update available (v1.1.0)");

// Reads the bytes unchanged. A file that can't be opened gives an empty string, the same as an
// empty file.
std::string contentsOf (const fs::path& file)
{
    std::ifstream stream (file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Replaces the contents if the file exists. The stream is a temporary, so it's flushed and closed
// by the end of its statement and the file can be read at once.
void writeFile (const fs::path& file, const std::string& text)
{
    fs::create_directories (file.parent_path());
    std::ofstream (file, std::ios::binary) << text;
}

/** A download the test drives: it records what was asked and hands events on when told. */
struct ScriptedDownloads
{
    // Counts into the ScriptedDownloads that made it, so the number can still be read once the
    // dialog has let go of its task. A cancel sends no event: the test has to send the cancelled
    // event itself.
    struct Task final : app::DownloadTask
    {
        explicit Task (int& cancels) : cancelled (cancels) {}
        void cancel() override { ++cancelled; }
        int& cancelled;
    };

    // With no folder the dialog has nowhere to download to, which is how a test reaches that
    // error.
    UpdateDialog::Services services (std::optional<fs::path> folder)
    {
        UpdateDialog::Services made;
        made.download = [this] (const QString& object, const fs::path& destination, std::function<void (const DownloadEvent&)> onEvent) {
            objects.push_back (object);
            destinations.push_back (destination);
            // One callback is kept, so a later download through the same object replaces it. It's
            // empty until a download starts, and tests use that to see whether one did.
            send = std::move (onEvent);
            return std::make_unique<Task> (cancels);
        };
        made.downloadFolder = [folder] { return folder; };
        made.closeWindow = [this] { ++windowCloses; };
        return made;
    }

    std::vector<QString> objects;
    std::vector<fs::path> destinations;
    std::function<void (const DownloadEvent&)> send;
    int cancels = 0;
    int windowCloses = 0;
};

// Keeps two trees under one temporary folder: "cloud" plays the remote side, with the version
// document and the installers, and "data" is the local side that downloads go to.
class UpdateCheckTest : public ::testing::Test
{
protected:
    UpdateCheckTest()
    {
        base = fs::temp_directory_path() / ("mixwell-update-check-" + std::to_string (::getpid()));
        fs::remove_all (base);
        cloud = base / "cloud";
        dataRoot = base / "data";
        cloudRoot = cloud;
        // The data root is deliberately not made here: the download folder has to come into being
        // from nothing, and a test that writes there directly makes it first.
        fs::create_directories (cloud);
        window.resize (900, 700);
        // The fake engine is one instance for the process, so calls counted by an earlier test
        // would otherwise add to this one's.
        FakeEngine::instance().reset();
    }
    ~UpdateCheckTest() override
    {
        for (auto* frame : host.openDialogs())
            frame->close();
        // Lets whatever closing has posted to the event loop run while the host and the window
        // still exist; as members they're destroyed after this body.
        uitest::UiTestApp::processEvents();
        fs::remove_all (base);
        FakeEngine::instance().reset();
    }

    /** The version document: "currentVersion" (when given) and a date per release. */
    void writeVersions (std::optional<QString> newest, const std::vector<std::pair<QString, qint64>>& dates)
    {
        QJsonObject document;
        if (newest.has_value())
            document.insert ("currentVersion", *newest);
        // The fraction of 250000000 ns is 250 ms, which shows up again in the expected log line of
        // the missing-date test.
        for (const auto& [version, seconds] : dates)
            document.insert (version, QJsonObject { { "seconds", double (seconds) }, { "nanoseconds", 250000000.0 } });
        // This path is the document "versions" in the collection "settings", the pair that the
        // context's reader asks for.
        writeFile (cloud / "settings" / "versions.json", QJsonDocument (document).toJson().toStdString());
    }

    // Builds what a check needs, with 1.0.0 as the running release. The default architecture is
    // the one that leads to a normal check; another one leads to the offer of a different
    // installer.
    app::UpdateContext context (UpdateDialog::Services downloads, QString architecture = QStringLiteral ("x86_64"))
    {
        app::UpdateContext made;
        made.dialogs = &host;
        made.readVersions = [this] {
            ++reads;
            // The store is made at each read from cloudRoot as it is at that moment, so a test can
            // change the path after building the context or between checks.
            return app::DocumentStore (cloudRoot).read ("settings", "versions");
        };
        made.runningVersion = QStringLiteral ("1.0.0");
        made.architecture = std::move (architecture);
        made.downloads = std::move (downloads);
        made.log = [this] (const QString& line) { lines.push_back (line); };
        return made;
    }

    // Null when no dialog is open and also when the top one holds something else, such as the
    // up-to-date notice; callers use this to tell the two kinds apart.
    UpdateDialog* updateDialog() const
    {
        auto* frame = host.topDialog();
        return frame != nullptr ? dynamic_cast<UpdateDialog*> (frame->content()) : nullptr;
    }

    /** The open update dialog's frame and content, after a check that offers 1.1.0. */
    UpdateDialog& offer (UpdateDialog::Services downloads)
    {
        writeVersions ("1.1.0", { { "1.0.0", january2026 }, { "1.1.0", january2026 + 86400 } });
        app::checkForUpdates (context (std::move (downloads)));
        auto* dialog = updateDialog();
        // An ASSERT macro returns without a value and can't be used in a function that returns a
        // reference; the exception ends the test instead.
        if (dialog == nullptr)
            throw std::runtime_error ("no update dialog");
        return *dialog;
    }

    // A missing button ends only this helper, not the test that called it, so the test carries on
    // with its next line after the failure is noted.
    static void click (UpdateDialog& dialog, const char* label)
    {
        auto* button = dialog.button (QString::fromLatin1 (label));
        ASSERT_NE (button, nullptr) << label;
        uitest::clickCentre (*button);
    }

    // Asks for a fixed list of labels, so the result has the order of that list and not the order
    // on screen. A button with a new label must be added here before a test can notice it.
    static std::vector<QString> shownButtons (const UpdateDialog& dialog)
    {
        std::vector<QString> labels;
        for (const char* label : { "Remind me later", "Download", "Cancel", "Restart & Install", "Update later" })
            if (dialog.button (QString::fromLatin1 (label)) != nullptr)
                labels.push_back (QString::fromLatin1 (label));
        return labels;
    }

    /** The real storage over the cloud folder, downloading into the data root's folder. */
    UpdateDialog::Services storedDownloads (std::chrono::milliseconds pause = {})
    {
        UpdateDialog::Services made;
        made.download = [this, pause] (const QString& object, const fs::path& destination,
                                       std::function<void (const DownloadEvent&)> onEvent) {
            // Counts real copies started, which is how a test can tell an installer taken from
            // disk from one downloaded again.
            ++downloads;
            // The storage is a temporary that's gone after this statement; the returned task is
            // what carries the copy on. The pause makes a copy slow enough to act on.
            return app::CloudFileStorage (cloud, pause).download (object, destination, std::move (onEvent));
        };
        made.downloadFolder = [this] { return app::installerDownloadFolder (dataRoot); };
        made.closeWindow = [this] { ++windowCloses; };
        return made;
    }

    // The file name is the release, a hyphen and the object's own name; during the copy ".part" is
    // added at the end.
    fs::path installer() const { return dataRoot / "updates" / "1.1.0-mixwellInstaller-intel.dmg"; }

    fs::path base, cloud, dataRoot;
    fs::path cloudRoot;   // the document store's; cleared for an unreachable store
    // Declared before the host that's built on it, so it's made first and destroyed last.
    QWidget window;
    kit::DialogHost host { window };
    int reads = 0;
    int downloads = 0;
    int windowCloses = 0;
    std::vector<QString> lines;
};

// The running release against the newest: an offer only for a later one; the notice only from
// the menu. Each check reads the document anew for each of its three reads.
TEST_F (UpdateCheckTest, OffersOnlyALaterReleaseAndTellsTheMenuWhenUpToDate)
{
    // One row per combination of release date and way of asking. An automatic check and one from
    // the menu differ only when there's nothing to offer.
    struct Case
    {
        const char* name;
        qint64 newestOffset;   // the newest release's date after the running one's, in seconds
        bool fromMenu;
        QString title;         // the dialog shown, empty for none
    };
    const Case cases[] = {
        { "equal, automatic", 0, false, {} },
        { "equal, menu", 0, true, "You are up-to-date" },
        { "running is later, menu", -86400, true, "You are up-to-date" },
        { "running is later, automatic", -86400, false, {} },
        { "newer, automatic", 86400, false, dialogTitle },
        { "newer, menu", 86400, true, dialogTitle },
    };
    ScriptedDownloads scripted;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The document names 1.1.0 as the newest in all six cases, so the dates decide and not the
        // version numbers: at offset 0 the dates are equal and nothing is offered, and at -86400
        // the running 1.0.0 is a day later than 1.1.0.
        writeVersions ("1.1.0", { { "1.0.0", january2026 }, { "1.1.0", january2026 + c.newestOffset } });
        reads = 0;
        app::checkForUpdates (context (scripted.services (dataRoot)), c.fromMenu);
        EXPECT_EQ (reads, 3);
        // The lines are never cleared in this loop, so a line written by an earlier case would
        // fail here as well.
        EXPECT_TRUE (lines.empty());
        auto* frame = host.topDialog();
        if (c.title.isEmpty())
        {
            EXPECT_EQ (frame, nullptr);
            continue;
        }
        ASSERT_NE (frame, nullptr);
        EXPECT_EQ (frame->options().title, c.title);
        // The two dialogs are told apart by their content: the offer is an UpdateDialog, while the
        // notice is plain content whose label and button are found by object name.
        if (auto* dialog = updateDialog())
        {
            EXPECT_EQ (shownButtons (*dialog), (std::vector<QString> { "Remind me later", "Download" }));
            EXPECT_EQ (dialog->bodyLabel().text(),
                       "A new version of Mixwell is available. Do\nyou want to download it now (approximately 200MB)?");
            click (*dialog, "Remind me later");
        }
        else
        {
            auto* text = frame->content()->findChild<QLabel*> ("text");
            ASSERT_NE (text, nullptr);
            EXPECT_EQ (text->text(), "You are running the latest version of Mixwell (1.0.0).");
            auto* ok = frame->content()->findChild<kit::AppButton*> ("OK");
            ASSERT_NE (ok, nullptr);
            uitest::clickCentre (*ok);
        }
        // Also a condition for the next case, which reads topDialog and would otherwise see this
        // one.
        EXPECT_EQ (host.topDialog(), nullptr) << "its button closes it";
    }
}

// A release without a date ends the check with one line and nothing shown, even from the menu.
TEST_F (UpdateCheckTest, AMissingReleaseDateWritesOneLine)
{
    ScriptedDownloads scripted;
    // The newest release is named but no dates are given, so both versions appear in the line with
    // null beside them.
    writeVersions ("1.1.0", {});
    app::checkForUpdates (context (scripted.services (dataRoot)), true);
    EXPECT_EQ (lines, (std::vector<QString> { "Version timestamp not found: 1.0.0 : null, 1.1.0 : null" }));
    EXPECT_EQ (host.topDialog(), nullptr);

    // Without "currentVersion" the newest and its date are both missing.
    lines.clear();
    writeVersions (std::nullopt, { { "1.0.0", january2026 } });
    app::checkForUpdates (context (scripted.services (dataRoot)));
    ASSERT_EQ (lines.size(), 1u);
    // The seconds become milliseconds and the 250 ms written by writeVersions are added. The date
    // is formatted in local time, so the expected text is computed here and not spelled out.
    const auto running = QDateTime::fromMSecsSinceEpoch (january2026 * 1000 + 250).toString (Qt::ISODateWithMs);
    EXPECT_EQ (lines[0], "Version timestamp not found: 1.0.0 : " + running + ", null : null");
    EXPECT_EQ (host.topDialog(), nullptr);
}

// A store that can't be reached: the menu's check says so and writes its line; the automatic
// check stays silent.
TEST_F (UpdateCheckTest, AnUnreachableStoreIsReportedOnlyToTheMenu)
{
    ScriptedDownloads scripted;
    // Only the document store's path is cleared; the reader looks at it on each call, so both
    // checks below meet the same failure.
    cloudRoot.clear();
    app::checkForUpdates (context (scripted.services (dataRoot)), false);
    EXPECT_EQ (host.topDialog(), nullptr);
    EXPECT_TRUE (lines.empty());

    // Runs after the silent check, so the single line counted below must be this one's.
    app::checkForUpdates (context (scripted.services (dataRoot)), true);
    ASSERT_NE (host.topDialog(), nullptr);
    EXPECT_EQ (host.topDialog()->options().title, "Could not check for updates.");
    ASSERT_EQ (lines.size(), 1u);
    // Only the start is compared, as the rest is the reason given by the failed read.
    EXPECT_TRUE (lines[0].startsWith ("Could not check for updates: ")) << lines[0].toStdString();
}

// On an arm64 machine the build offers the arm64 installer and never reads the document.
TEST_F (UpdateCheckTest, AnotherProcessorIsOfferedItsOwnInstallerWithoutReading)
{
    ScriptedDownloads scripted;
    // A later release is on offer in the document, so a normal check would show the update title;
    // the title below proves that this path was not taken.
    writeVersions ("1.1.0", { { "1.0.0", january2026 }, { "1.1.0", january2026 + 86400 } });
    app::checkForUpdates (context (scripted.services (dataRoot), "arm64"));
    EXPECT_EQ (reads, 0);
    auto* dialog = updateDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (host.topDialog()->options().title, "Wrong version installed");
    EXPECT_EQ (dialog->bodyLabel().text(),
               "You have a version built for a different architecture.\nWe recommend downloading the arm64 version.");

    click (*dialog, "Download");
    // The object has no "-intel" in its name, unlike the installer that the x86_64 tests download.
    EXPECT_EQ (scripted.objects, (std::vector<QString> { "latest_binaries/mixwellInstaller.dmg" }));
    ASSERT_EQ (scripted.destinations.size(), 1u);
    EXPECT_EQ (scripted.destinations[0], dataRoot / "-mixwellInstaller.dmg.part") << "the empty version leaves the hyphen";
    // The fields are the kind, the bytes so far, the total and an error text. The first event is
    // enough to change the title.
    scripted.send ({ DownloadEvent::Kind::running, 10, 100, {} });
    EXPECT_EQ (host.topDialog()->options().title, "Downloading arm64 version");
}

// The download's progress, a cancel and a failure, as the dialog shows them.
TEST_F (UpdateCheckTest, ShowsProgressAndTellsACancelFromAFailure)
{
    ScriptedDownloads scripted;
    auto& dialog = offer (scripted.services (dataRoot));
    click (dialog, "Download");
    ASSERT_TRUE (scripted.send);
    // 37 of 100 bytes gives a progress of 0.37, shown as 37%.
    scripted.send ({ DownloadEvent::Kind::running, 37, 100, {} });
    EXPECT_EQ (dialog.status(), DownloadStatus::downloading);
    EXPECT_EQ (host.topDialog()->options().title, dialogTitle);
    EXPECT_EQ (dialog.percentageLabel().text(), "37% ");
    EXPECT_TRUE (dialog.progressBar().isVisibleTo (&dialog));
    // The bar fills 0.37 × 0.95 + 0.05 of its width.
    const auto shown = uitest::UiTestApp::render (dialog, dialog.size());
    // The bar's geometry is relative to its parent, while the picture is of the whole dialog, so
    // the parent's position is added.
    const auto bar = dialog.progressBar().geometry().translated (dialog.progressBar().parentWidget()->pos());
    // 0.37 × 0.95 + 0.05 is 0.4015, so a bar 200 pixels wide would be filled for 80. The pixels
    // checked lie 5 to either side of that edge, clear of rounding and smoothing.
    const int filledTo = bar.left() + static_cast<int> (bar.width() * (0.37 * 0.95 + 0.05));
    uitest::expectPixel (shown, filledTo - 5, bar.center().y(), kit::controlColours::progressFill, 12);
    uitest::expectPixel (shown, filledTo + 5, bar.center().y(), kit::controlColours::progressTrack, 12);
    scripted.send ({ DownloadEvent::Kind::running, 50, 0, {} });
    EXPECT_DOUBLE_EQ (dialog.progress(), 0.37) << "an unknown total leaves the progress";
    EXPECT_EQ (shownButtons (dialog), (std::vector<QString> { "Cancel" }));

    click (dialog, "Cancel");
    EXPECT_EQ (scripted.cancels, 1);
    // The end of a cancelled download arrives as an event. It puts the dialog in the same error
    // state as a failure, and only the text tells the two apart.
    scripted.send ({ DownloadEvent::Kind::cancelled, 50, 100, {} });
    EXPECT_EQ (dialog.status(), DownloadStatus::error);
    EXPECT_EQ (host.topDialog()->options().title, "Download error");
    EXPECT_EQ (dialog.bodyLabel().text(), "Download canceled");
    EXPECT_EQ (shownButtons (dialog), (std::vector<QString> { "Update later" }));
    click (dialog, "Update later");
    EXPECT_EQ (host.topDialog(), nullptr);

    // A fresh script, so its callback and counters belong to the second dialog alone.
    ScriptedDownloads failing;
    auto& second = offer (failing.services (dataRoot));
    EXPECT_EQ (second.status(), DownloadStatus::notStarted) << "a new check opens a new dialog";
    click (second, "Download");
    failing.send ({ DownloadEvent::Kind::running, 1, 100, {} });
    // The reason "disk full" goes with the event, but the dialog shows its own general text.
    failing.send ({ DownloadEvent::Kind::failed, 1, 100, "disk full" });
    EXPECT_EQ (second.bodyLabel().text(), "Download failed. Please try again.");
    failing.send ({ DownloadEvent::Kind::succeeded, 100, 100, {} });
    EXPECT_EQ (second.status(), DownloadStatus::error) << "nothing is heard after the end";

    click (second, "Update later");

    // Without a download folder nothing starts.
    ScriptedDownloads homeless;
    // The offer itself appears as usual; the missing folder matters only once Download is clicked.
    auto& third = offer (homeless.services (std::nullopt));
    click (third, "Download");
    EXPECT_EQ (third.bodyLabel().text(), "Unable to get temporary directory");
    EXPECT_TRUE (homeless.objects.empty());
}

// The installer is copied from the storage: the ".part" file becomes the installer, which is
// revealed once; "Restart & Install" opens it and closes the window. Downloaded again, the
// installer of ours is taken as it is.
TEST_F (UpdateCheckTest, DownloadsRevealsAndInstallsTheInstaller)
{
    // Three full chunks and 17 bytes more, so the copy has to handle a last chunk that isn't full.
    const std::string image (3 * app::CloudFileStorage::chunkBytes + 17, 'i');
    writeFile (cloud / "latest_binaries" / "mixwellInstaller-intel.dmg", image);
    auto& fake = FakeEngine::instance();

    auto& dialog = offer (storedDownloads());
    click (dialog, "Download");
    // The copy reports through the event loop, so the test must keep it running until the dialog
    // has heard the end.
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return dialog.status() == DownloadStatus::completed; }));
    EXPECT_EQ (host.topDialog()->options().title, "Ready to install (v1.1.0)");
    EXPECT_EQ (dialog.bodyLabel().text(), "The new version was downloaded successfully.");
    EXPECT_EQ (contentsOf (installer()), image);
    EXPECT_FALSE (fs::exists (installer().string() + ".part"));
    EXPECT_EQ (fake.callCount ("kelvo_revealFileToUser"), 1);
    EXPECT_EQ (fake.lastTextArgument ("kelvo_revealFileToUser"), installer().string());
    // The mask keeps the nine permission bits and drops the special ones. What remains must be
    // 0700: the owner alone can enter.
    EXPECT_EQ ((fs::status (installer().parent_path()).permissions() & fs::perms::all), fs::perms::owner_all);

    click (dialog, "Restart & Install");
    EXPECT_EQ (fake.callCount ("kelvo_launchFileInDefaultApplication"), 1);
    EXPECT_EQ (fake.lastTextArgument ("kelvo_launchFileInDefaultApplication"), installer().string());
    EXPECT_EQ (windowCloses, 1);
    // "Restart & Install" leaves the dialog open, since closeWindow only counts here, so it's
    // closed by hand before the next offer.
    host.topDialog()->close();

    auto& again = offer (storedDownloads());
    click (again, "Download");
    // No waiting this time: the installer is already in place, so the dialog is completed by the
    // time the click returns. It's revealed again, hence the count of 2 below.
    EXPECT_EQ (again.status(), DownloadStatus::completed);
    EXPECT_EQ (downloads, 1) << "no second copy";
    EXPECT_EQ (fake.callCount ("kelvo_revealFileToUser"), 2);
}

// What someone else may have left is never trusted: a link at the installer's name or at its
// ".part" path is removed, not followed (its target keeps its contents); a download folder that
// is a link is refused; a folder others could enter is closed first; a file of another user at
// the installer's name is downloaded over.
TEST_F (UpdateCheckTest, APlantedFileOrLinkIsNotTrusted)
{
    writeFile (cloud / "latest_binaries" / "mixwellInstaller-intel.dmg", "the real installer");
    const auto victim = base / "victim";
    writeFile (victim, "precious");

    const auto updates = dataRoot / "updates";
    fs::create_directories (updates);
    // Opens the folder to all users after it's made, so that the check for 0700 further down
    // proves it was closed again.
    fs::permissions (updates, fs::perms::all);
    fs::create_symlink (victim, installer());
    fs::create_symlink (victim, installer().string() + ".part");

    auto& dialog = offer (storedDownloads());
    click (dialog, "Download");
    // Waits for any end and not just for success, so a failed download is reported by the next
    // line at once and not by a timeout.
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return dialog.status() != DownloadStatus::notStarted
                                                            && dialog.status() != DownloadStatus::downloading; }));
    EXPECT_EQ (dialog.status(), DownloadStatus::completed);
    EXPECT_EQ (downloads, 1) << "the link is not taken for a finished download";
    // Had the copy been written through either link, these contents would have been replaced.
    EXPECT_EQ (contentsOf (victim), "precious");
    EXPECT_FALSE (fs::is_symlink (installer()));
    EXPECT_EQ (contentsOf (installer()), "the real installer");
    EXPECT_EQ ((fs::status (updates).permissions() & fs::perms::all), fs::perms::owner_all);
    host.topDialog()->close();

    // Only root may give a file to another user, so this part is skipped in an ordinary run.
    if (::geteuid() == 0)
    {
        ASSERT_EQ (::chown (installer().c_str(), 4242, 4242), 0);
        auto& foreign = offer (storedDownloads());
        click (foreign, "Download");
        ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return foreign.status() == DownloadStatus::completed; }));
        EXPECT_EQ (downloads, 2) << "another user's file is downloaded over";
        struct stat status {};
        // lstat describes the entry itself and doesn't follow a link. Writing over the old file in
        // place would have kept its owner, so the new owner shows that the file was replaced.
        ASSERT_EQ (::lstat (installer().c_str(), &status), 0);
        EXPECT_EQ (status.st_uid, ::geteuid());
        host.topDialog()->close();
    }

    fs::remove_all (updates);
    // The link leads to a folder that exists and can be written, so the refusal can only be due to
    // the link itself.
    fs::create_directory_symlink (base, updates);
    EXPECT_EQ (app::installerDownloadFolder (dataRoot), std::nullopt);
    auto& refused = offer (storedDownloads());
    click (refused, "Download");
    EXPECT_EQ (refused.bodyLabel().text(), "Unable to get temporary directory");
}

// The storage itself: a missing object fails, a cancel ends the copy and leaves no file behind.
TEST_F (UpdateCheckTest, TheStorageFailsAMissingObjectAndStopsOnCancel)
{
    // The storage is used directly here, without installerDownloadFolder, so the destination's
    // folder has to exist beforehand.
    fs::create_directories (dataRoot);
    std::vector<DownloadEvent> events;
    const auto record = [&] (const DownloadEvent& event) { events.push_back (event); };
    // Any last event other than running counts as the end. With no events yet it's false, so a
    // wait doesn't finish before the download has begun to report.
    const auto ended = [&] { return ! events.empty() && events.back().kind != DownloadEvent::Kind::running; };

    // The second name climbs out of the cloud folder, to the data folder beside it, and has to end
    // as a failure just like an object that isn't there.
    for (const auto* object : { "latest_binaries/none.dmg", "../data/elsewhere" })
    {
        SCOPED_TRACE (object);
        // Without this the end of the previous download would satisfy the wait straight away.
        events.clear();
        auto task = app::CloudFileStorage (cloud).download (object, dataRoot / "x.part", record);
        ASSERT_TRUE (uitest::UiTestApp::waitUntil (ended));
        EXPECT_EQ (events.back().kind, DownloadEvent::Kind::failed);
    }
    events.clear();
    auto unreachable = app::CloudFileStorage().download ("latest_binaries/a.dmg", dataRoot / "x.part", record);
    ASSERT_TRUE (uitest::UiTestApp::waitUntil (ended));
    EXPECT_EQ (events.back().kind, DownloadEvent::Kind::failed) << "no root";

    writeFile (cloud / "big.dmg", std::string (40 * app::CloudFileStorage::chunkBytes, 'b'));
    events.clear();
    // Forty chunks and a pause of 20 ms keep the copy going long enough for the cancel to reach it
    // before the end.
    auto task = app::CloudFileStorage (cloud, std::chrono::milliseconds (20)).download ("big.dmg", dataRoot / "big.part", record);
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return ! events.empty(); }));
    EXPECT_EQ (events.front().kind, DownloadEvent::Kind::running);
    // The first report comes after one chunk and already knows the full size, 1 of 40 chunks.
    EXPECT_EQ (events.front().transferred, std::int64_t (app::CloudFileStorage::chunkBytes));
    EXPECT_EQ (events.front().total, std::int64_t (40 * app::CloudFileStorage::chunkBytes));
    // A cancel is a request: the copy ends later, with its own event, and by then the partial file
    // must be gone.
    task->cancel();
    ASSERT_TRUE (uitest::UiTestApp::waitUntil (ended));
    EXPECT_EQ (events.back().kind, DownloadEvent::Kind::cancelled);
    EXPECT_FALSE (fs::exists (dataRoot / "big.part"));
}
} // namespace
