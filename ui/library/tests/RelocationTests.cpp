/*
 * Drives a file relocation service through its three entry points, a batch for missing songs, one
 * song and a song's stems, with the engine and the file pickers replaced by fakes. A test queues
 * picker answers, calls the service, then reads the engine's call log, the pickers' record of what
 * was asked and the dialogs on the host. The fake engine is one shared instance, so the fixture
 * resets it around each test. The batch lists the chosen folder in the background, so a test must
 * wait until no listing is in flight before checking results; the other two are checked as soon as
 * they return.
 */
#include "ui/bridge/ImportDialogs.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/library/FileRelocationService.h"
#include "ui/testing/DialogProbes.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeFileDialogs.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

using uitest::FakeEngine;
using uitest::hex;

namespace
{
// A library of songs by handle (0x10 …) with their stored paths, the files on disk in a
// temporary folder, and the pickers answered in the user's place.
class RelocationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (folder.isValid());
        auto& fake = FakeEngine::instance();
        // The engine is a singleton: answers and logged calls from an earlier test would otherwise
        // count here. The fixture's members are already built when this runs.
        fake.reset();
        fake.setText ("kelvo_supportedAudioFileExtensions", "wav;mp3");
        // Each song has its own stored path: the handle is the last argument logged.
        fake.onCall ("songInfo_path", [this] {
            // The hook sets the text that the same call is about to answer with. For
            // "songInfo_path(0x10)" the bracket is at 13, so the cut starts at 14 and takes 19 -
            // 13 - 2 = 4 characters, "0x10". A handle with no entry gets an empty path, since
            // operator[] adds one.
            auto& engine = FakeEngine::instance();
            const auto call = engine.calls().back();
            const auto handle = call.substr (call.find ('(') + 1, call.size() - call.find ('(') - 2);
            engine.setText ("songInfo_path", storedPaths[handle]);
        });
        window.resize (900, 700);
        window.show();
    }
    // Runs before the members are destroyed, so the service and library go away against an engine
    // that is already reset.
    void TearDown() override { FakeEngine::instance().reset(); }

    // Appends one song to the fake library. The record goes in at the old count and the count then
    // covers it, so the first song has index 0 and the count 1. The path is kept under hex (song),
    // which has to equal the handle's text in the call log for the hook in SetUp to find it.
    void addSong (std::uintptr_t song, const std::string& storedPath, bool exists)
    {
        auto& fake = FakeEngine::instance();
        const auto index = static_cast<std::uint64_t> (songs++);
        fake.setInt ("musicLibrary_numberOfSongs", songs);
        fake.setRecord ("musicLibrary_songInfo", SongInfo { 0, "Title", "Artist", 120.0, reinterpret_cast<SongHandle> (song) }, index);
        fake.setIntFor ("songInfo_existsOnDisk", song, exists ? 1 : 0);
        storedPaths[hex (song)] = storedPath;
    }

    // Creates an empty file and its parent folders, and returns the full path. The file is closed
    // when the QFile goes out of scope, so it is on disk before the service looks.
    QString file (const QString& relative)
    {
        const auto path = folder.filePath (relative);
        QDir().mkpath (QFileInfo (path).path());
        QFile made (path);
        made.open (QIODevice::WriteOnly);
        return path;
    }

    static std::vector<std::string> callsStartingWith (const std::string& prefix)
    {
        return FakeEngine::instance().callsStartingWith (prefix);
    }

    kit::DialogFrame* dialogTitled (const QString& title) const { return uitest::dialogTitled (host, title); }

    // Declaration order matters from here on: the host is built on the window, and the service on
    // the library, the host and the pickers. Destruction runs in reverse, so the service goes
    // first and the folder is removed near the end.
    QTemporaryDir folder;
    std::map<std::string, std::string> storedPaths;
    int songs = 0;
    QWidget window;
    kit::DialogHost host { window };
    uitest::FakeFileDialogs pickers;
    bridge::MusicLibraryService library;
    library::FileRelocationService service { { library, &host, &pickers } };
};
} // namespace

// The batch: names match exactly (case included) under the chosen folder; the report counts and
// lists only the files the engine took, so a refused match is not reported as relocated.
TEST_F (RelocationTest, TheBatchReportsOnlyTheFilesTheEngineTook)
{
    const auto track = file ("a/Track.mp3");
    const auto beat = file ("b/deeper/Beat.wav");
    file ("c/case.mp3");
    addSong (0x10, "/old/Track.mp3", false);
    addSong (0x11, "/old/Beat.wav", false);
    addSong (0x12, "/old/Case.mp3", false);
    addSong (0x13, "/old/Here.wav", true);
    // Handle 0x11 is given no answer, so Beat.wav gets the fake's default, which has to count as a
    // refusal.
    FakeEngine::instance().setIntFor ("songInfo_relocateFile", 0x10, 1);  // the engine refuses Beat.wav
    pickers.downloads = folder.path();
    pickers.folderAnswers.push_back (folder.path());

    int libraryNotices = 0;
    auto listening = library.libraryChanged.listen ([&] { ++libraryNotices; });
    // Starts as true so that the EXPECT_FALSE below also proves the callback ran: a callback that
    // was never called would leave it true.
    bool reportShownAtDone = true;
    service.relocateMissingFiles ([&] { reportShownAtDone = dialogTitled ("Relocated 1 out of 3 missing files.") != nullptr; });
    // The picker and the progress dialog are checked before waiting, because both must appear
    // during the call itself, ahead of the background listing.
    ASSERT_EQ (pickers.asked.size(), 1u);
    EXPECT_EQ (pickers.asked[0].startFolder, folder.path()) << "the folder picker opens in Downloads";
    ASSERT_NE (host.topDialog(), nullptr);
    EXPECT_EQ (host.topDialog()->objectName(), "Relocating files");
    // The listing finishes through the event loop, which waitUntil keeps running. Checking the
    // engine's calls earlier could see an incomplete batch.
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return service.listingsInFlight() == 0; }));

    EXPECT_EQ (callsStartingWith ("songInfo_relocateFile"),
               (std::vector<std::string> { "songInfo_relocateFile(" + hex (0x10) + ", " + track.toStdString() + ")",
                                           "songInfo_relocateFile(" + hex (0x11) + ", " + beat.toStdString() + ")" }))
        << "case.mp3 does not match Case.mp3; the song on disk is left alone";
    // Completion is called once for the whole batch, not once for each file taken.
    EXPECT_EQ (FakeEngine::instance().callCount ("musicLibrary_completeFileRelocation"), 1);
    EXPECT_EQ (libraryNotices, 1);
    EXPECT_FALSE (reportShownAtDone) << "the caller refreshes before the report";
    auto* report = dialogTitled ("Relocated 1 out of 3 missing files.");
    ASSERT_NE (report, nullptr);
    // The list shows the new path in the chosen folder, not the stored "/old/Track.mp3". The total
    // of 3 is 0x10, 0x11 and 0x12; 0x13 exists on disk and is not counted.
    EXPECT_EQ (report->findChild<QPlainTextEdit*> ("failedImportsList")->toPlainText(), track);

    // No missing song: the folder is still asked for, and 0 of 0 are reported.
    FakeEngine::instance().setInt ("musicLibrary_numberOfSongs", 0);
    pickers.folderAnswers.push_back (folder.path());
    service.relocateMissingFiles();
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return service.listingsInFlight() == 0; }));
    EXPECT_NE (dialogTitled ("Relocated 0 out of 0 missing files."), nullptr);

    // Cancelling the picker changes nothing.
    service.relocateMissingFiles();
    // Both queued folder answers are used up by now, and the fake treats an empty queue as a
    // cancelled picker. No listing starts, so there is nothing to wait for.
    EXPECT_EQ (service.listingsInFlight(), 0);
    // One completion from the first batch and one from the batch of 0 songs; the cancelled call
    // adds none.
    EXPECT_EQ (FakeEngine::instance().callCount ("musicLibrary_completeFileRelocation"), 2);
}

// One song: the picker opens where the file was when that folder exists; a link is resolved
// before the engine sees it; a file gone, a dangling link and a refusal each fail with
// "Relocation failed" (400 × 196) and complete nothing.
TEST_F (RelocationTest, OneSongTakesAResolvedFileAndEveryFailureSaysRelocationFailed)
{
    const auto song = uitest::handleAt<SongHandle> (0x20);
    const auto real = file ("new/Song.wav");
    const auto link = folder.filePath ("link.wav");
    const auto dangling = folder.filePath ("dangling.wav");
    std::filesystem::create_symlink (real.toStdString(), link.toStdString());
    std::filesystem::create_symlink ((folder.path() + "/nowhere.wav").toStdString(), dangling.toStdString());
    // Old.wav is never created, but its folder "new" exists because Song.wav was put there. That
    // is enough for the picker to open in it.
    addSong (0x20, (folder.path() + "/new/Old.wav").toStdString(), false);

    const struct
    {
        const char* name;
        std::optional<QString> chosen;
        bool engineTakes;
        library::RelocationResult result;
        // Only tested for null. When set, the path expected in the log is that of the real file,
        // also for the row that picks the link.
        const char* passedToEngine;
    } cases[] = {
        { "cancelled", std::nullopt, true, library::RelocationResult::cancelled, nullptr },
        { "a file gone", folder.filePath ("gone.wav"), true, library::RelocationResult::failed, nullptr },
        { "a dangling link", dangling, true, library::RelocationResult::failed, nullptr },
        { "refused", real, false, library::RelocationResult::failed, "real" },
        { "a link, resolved", link, true, library::RelocationResult::relocated, "real" },
    };
    for (const auto& c : cases)
    {
        // The engine would accept in the "gone" and "dangling" rows, so their failure has to come
        // from the service's own check of the file, not from a refusal.
        FakeEngine::instance().setIntFor ("songInfo_relocateFile", 0x20, c.engineTakes ? 1 : 0);
        // The log keeps growing over the rows; starting at this index limits the search to the
        // current row's calls.
        const auto before = FakeEngine::instance().calls().size();
        pickers.asked.clear();
        pickers.fileAnswers.push_back (c.chosen ? QStringList { *c.chosen } : QStringList {});
        EXPECT_EQ (service.relocateSong (song), c.result) << c.name;
        ASSERT_EQ (pickers.asked.size(), 1u);
        EXPECT_EQ (pickers.asked[0].startFolder, folder.path() + "/new") << "the old file's folder";
        EXPECT_EQ (pickers.asked[0].types.label, "Audio files");

        const auto calls = FakeEngine::instance().calls();
        std::vector<std::string> relocations;
        for (auto i = before; i < calls.size(); ++i)
            if (calls[i].starts_with ("songInfo_relocateFile"))
                relocations.push_back (calls[i]);
        if (c.passedToEngine != nullptr)
            EXPECT_EQ (relocations, std::vector<std::string> { "songInfo_relocateFile(" + hex (0x20) + ", " + real.toStdString() + ")" }) << c.name;
        else
            EXPECT_TRUE (relocations.empty()) << c.name;

        auto* failure = dialogTitled ("Relocation failed");
        EXPECT_EQ (failure != nullptr, c.result == library::RelocationResult::failed) << c.name;
        if (failure != nullptr)
        {
            EXPECT_EQ (failure->size(), QSize (400, 196));
            // A dialog left open would be found again in the next row, and the last row expects
            // none.
            failure->close();
        }
    }
    EXPECT_EQ (FakeEngine::instance().callCount ("musicLibrary_completeFileRelocation"), 1) << "only the success completes";

    // A folder that no longer exists: the picker opens in its own place.
    storedPaths[hex (0x20)] = "/no/such/folder/Old.wav";
    pickers.asked.clear();
    // No file answer is queued, so this call ends as cancelled; only where the picker opened
    // matters here.
    service.relocateSong (song);
    ASSERT_EQ (pickers.asked.size(), 1u);
    EXPECT_TRUE (pickers.asked[0].startFolder.isEmpty());
}

// Stems: a folder without the stems' files shows a message naming them (the drums and vocals a
// song has, drums first) for 4 s; the view reads the stems again whatever the outcome.
TEST_F (RelocationTest, AStemsFolderWithoutTheFilesNamesThemForFourSeconds)
{
    auto& fake = FakeEngine::instance();
    const auto song = uitest::handleAt<SongHandle> (0x40);
    // The fake finds a stem's record by song handle times 8 plus the stem's number: 0x40 * 8 + 1 =
    // 513 for the drums and 514 for the vocals. Each stem is a song handle of its own, and its
    // file name is looked up by that handle.
    fake.setRecord ("songInfo_stem", SongInfo { 0, "", "", 0, reinterpret_cast<SongHandle> (0x41) }, 0x40 * 8 + 1);
    fake.setRecord ("songInfo_stem", SongInfo { 0, "", "", 0, reinterpret_cast<SongHandle> (0x42) }, 0x40 * 8 + 2);
    fake.setText ("songInfo_fileName@" + hex (0x41), "drums.wav");
    fake.setText ("songInfo_fileName@" + hex (0x42), "vocals.wav");
    QWidget view (&window);
    view.setGeometry (10, 10, 200, 40);
    view.show();
    int rebuilds = 0;

    // With no folder answer queued the picker counts as cancelled, so neither the engine nor the
    // rebuild callback is reached.
    service.relocateStems (song, &view, [&] { ++rebuilds; });
    EXPECT_EQ (rebuilds, 0) << "a cancelled picker changes nothing";
    EXPECT_TRUE (callsStartingWith ("songInfo_relocateStemsFolder").empty());

    pickers.folderAnswers.push_back (folder.path());
    service.relocateStems (song, &view, [&] { ++rebuilds; });
    ASSERT_EQ (pickers.asked.size(), 2u);
    EXPECT_TRUE (pickers.asked[1].startFolder.isEmpty()) << "the stems folder picker has no initial folder";
    EXPECT_EQ (callsStartingWith ("songInfo_relocateStemsFolder"),
               std::vector<std::string> { "songInfo_relocateStemsFolder(" + hex (0x40) + ", " + folder.path().toStdString() + ")" });
    EXPECT_EQ (rebuilds, 1);
    ASSERT_NE (service.stemsMessage(), nullptr);
    EXPECT_EQ (service.stemsMessage()->text(),
               "Couldn't relocate stems: the selected folder doesn't contain files matching the original stem filenames (drums.wav, vocals.wav).");
    // Two waits bracket the 4 seconds: the message must still be there after 3.5 s and be gone
    // within the next 1.5 s, so by about 5 s. The slack keeps a slow machine from failing the
    // test.
    EXPECT_FALSE (uitest::UiTestApp::waitUntil ([&] { return service.stemsMessage() == nullptr; }, std::chrono::milliseconds (3500)));
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return service.stemsMessage() == nullptr; }, std::chrono::milliseconds (1500)));

    // Found there: no message, the view still rebuilds.
    fake.setIntFor ("songInfo_relocateStemsFolder", 0x40, 1);
    pickers.folderAnswers.push_back (folder.path());
    service.relocateStems (song, &view, [&] { ++rebuilds; });
    // The count of 2 is the failed and the successful attempt; the cancelled one added nothing.
    EXPECT_EQ (rebuilds, 2);
    EXPECT_EQ (service.stemsMessage(), nullptr);
}
