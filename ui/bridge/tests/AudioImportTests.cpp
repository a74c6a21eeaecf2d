/*
 * Runs the audio import from a file list, a prompt, a picker or a drop through to the engine calls
 * it produces, and checks the dialogs met on the way. The fixture stands in for the engine's
 * library with a map from path to song number, and writes small files to disk because missing
 * files are skipped. A run ends asynchronously, so tests start it, look at what shows at once,
 * wait for the run count to reach zero and then read the recorded calls. Extension matching and
 * the drop region are tested without the fixture.
 */
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/AudioImportService.h"
#include "ui/bridge/FileDropRegion.h"
#include "ui/bridge/ImportDialogs.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/SupportedAudioFiles.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/testing/DialogProbes.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeFileDialogs.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using uitest::FakeEngine;
using uitest::hex;

namespace
{
// The number becomes the song's handle as it stands, so 0x10 here can be found again as hex (0x10)
// in the recorded calls. It points at no real song and serves for comparing alone.
SongInfo infoOf (std::uintptr_t song)
{
    return SongInfo { 0, "Title", "Artist", 180.0, reinterpret_cast<SongHandle> (song) };
}

// The music library as the fake plays it, over folder fixtures on disk: the songs the library
// finds by path, the dialogs on a host over a window, answers given in the user's place.
class AudioImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (folder.isValid());
        auto& fake = FakeEngine::instance();
        fake.reset();
        fake.setText ("kelvo_supportedAudioFileExtensions", "wav;mp3;flac");
        // Three playlists make index 2 the last one. Indexes 1 and 2 get distinct handles, so the
        // calls show which playlist was filled: 0x700 for the import target, 0x701 for the newly
        // created one.
        fake.setInt ("playlistLibrary_nrOfPlaylists", 3);
        fake.setPointerFor ("playlistLibrary_playlist", 1, reinterpret_cast<void*> (0x700));
        fake.setPointerFor ("playlistLibrary_playlist", 2, reinterpret_cast<void*> (0x701));
        // Each path the library holds names its own song.
        fake.onCall ("musicLibrary_findSongInfoByPath", [this] {
            // The hook answers the call it is running in: it reads the path just passed and sets
            // the record to be returned. A path not in the map sets an empty record, so an earlier
            // song can't leak into the answer.
            auto& engine = FakeEngine::instance();
            const auto path = engine.lastTextArgument ("musicLibrary_findSongInfoByPath");
            const auto found = songsByPath.find (path);
            engine.setRecord ("musicLibrary_findSongInfoByPath", found != songsByPath.end() ? infoOf (found->second) : SongInfo {});
        });
        fake.onCall ("musicLibrary_beginImportingQueuedFiles", [this] {
            // Locked because the hook runs on whichever thread makes the call, while the test
            // reads the id on its own.
            const std::scoped_lock hold (threadLock);
            beginThread = std::this_thread::get_id();
        });
        window.resize (1000, 900);
        window.show();
    }

    void TearDown() override
    {
        FakeEngine::instance().reset();
        std::filesystem::remove (storeFile);
    }

    // Creates the parent folders as needed and returns the full path. The file is closed as made
    // goes out of scope, so it is complete on disk for the caller. With song left at 0 the file
    // exists, but the library lookup won't find it.
    QString file (const QString& relative, std::uintptr_t song = 0)
    {
        const auto path = folder.filePath (relative);
        QDir().mkpath (QFileInfo (path).path());
        QFile made (path);
        made.open (QIODevice::WriteOnly);
        made.write ("RIFF");
        if (song != 0)
            songsByPath[path.toStdString()] = song;
        return path;
    }

    static std::vector<std::string> callsStartingWith (const std::string& prefix)
    {
        return FakeEngine::instance().callsStartingWith (prefix);
    }

    // Gives the position of the first match, or -1 if there is none. A caller comparing positions
    // must rule out -1 for the earlier call, since -1 is below any real position.
    int indexOfCall (const std::string& prefix) const
    {
        const auto calls = FakeEngine::instance().calls();
        const auto it = std::find_if (calls.begin(), calls.end(), [&] (const std::string& call) { return call.starts_with (prefix); });
        return it == calls.end() ? -1 : static_cast<int> (it - calls.begin());
    }

    // Also true at once when no run was started, so the tests pair it with a check of the recorded
    // calls.
    bool waitForRuns() { return uitest::UiTestApp::waitUntil ([this] { return service.runsInFlight() == 0; }); }

    kit::DialogFrame* dialogTitled (const QString& title) const { return uitest::dialogTitled (host, title); }

    kit::DialogFrame* waitForDialog (const QString& title) const
    {
        kit::DialogFrame* found = nullptr;
        uitest::UiTestApp::waitUntil ([&] { return (found = dialogTitled (title)) != nullptr; });
        return found;
    }

    static QStringList labelsOf (QWidget& widget)
    {
        QStringList texts;
        for (auto* label : widget.findChildren<QLabel*>())
            texts.push_back (label->text());
        // The buttons go by their labels as object names (AppButton has no meta-object of its own).
        for (auto* child : widget.findChildren<QWidget*>())
            if (dynamic_cast<kit::AppButton*> (child) != nullptr)
                texts.push_back (child->objectName());
        for (auto* box : widget.findChildren<QCheckBox*>())
            texts.push_back (box->text());
        return texts;
    }

    // The label doubles as the object name to search by. A failed ASSERT leaves this helper alone,
    // not the calling test, so the test body carries on after it.
    static void press (kit::DialogFrame& frame, const QString& buttonLabel)
    {
        auto* button = dynamic_cast<kit::AppButton*> (frame.findChild<QWidget*> (buttonLabel));
        ASSERT_NE (button, nullptr) << buttonLabel.toStdString();
        uitest::clickCentre (*button);
    }

    // Declaration order is part of the set-up: members are built top down and destroyed bottom up.
    // The store needs storeFile, preferences needs the store, host needs window, and service comes
    // last because it is handed the library, playlists, preferences, host and pickers, which then
    // outlive it.
    QTemporaryDir folder;
    std::map<std::string, std::uintptr_t> songsByPath;
    std::mutex threadLock;
    std::thread::id beginThread;
    QWidget window;
    kit::DialogHost host { window };
    uitest::FakeFileDialogs pickers;
    std::filesystem::path storeFile = std::filesystem::temp_directory_path() / ("mixwell-audioimport-" + std::to_string (::getpid()) + ".json");
    std::shared_ptr<toolkit::PreferenceStore> store = toolkit::PreferenceStore::load (storeFile);
    bridge::UiPreferences preferences { *store };
    bridge::MusicLibraryService library;
    bridge::PlaylistLibraryService playlists;
    bridge::AudioImportService service { { library, playlists, &preferences, &host, &pickers } };
};
} // namespace

TEST (SupportedAudioFiles, TheExtensionOfTheLastComponentDecidesWhateverItsCase)
{
    const bridge::SupportedAudioFiles types ("wav;mp3;FLAC");
    EXPECT_EQ (types.extensions(), (QStringList { "wav", "mp3", "FLAC" })) << "the pickers get the list as read";
    // The refused rows mark the edges: .mp3 has no name before its dot, mp3 has no dot,
    // x.mp3/readme has its dot in a folder name, and song.mp3.txt ends in txt.
    const struct
    {
        const char* path;
        bool accepted;
    } cases[] = {
        { "/music/Song.MP3", true },    { "/music/song.mp3", true },       { "/music/a.b.flac", true },
        { "/music/.mp3", false },       { "/music/mp3", false },           { "/music/x.mp3/readme", false },
        { "/music/song.ogg", false },   { "/music/song.mp3.txt", false },  { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (types.isSupportedAudioFile (c.path), c.accepted) << c.path;
    EXPECT_FALSE (bridge::SupportedAudioFiles ("").isSupportedAudioFile ("/music/song.mp3")) << "an empty list accepts nothing";
}

// Into a playlist: the three files that exist are queued, the engine starts the import on the
// worker behind "Preparing import", the failures are read, cleared and listed, and every song of
// the imported paths goes into the playlist once: the one the library already held (and moved
// back as "already imported") is not added a second time, nor a stem that appeared meanwhile.
TEST_F (AudioImportTest, AnImportIntoAPlaylistAddsTheSongsOfThePathsEachOnceAndListsTheFailures)
{
    auto& fake = FakeEngine::instance();
    // Three of the four paths exist: gone.wav gets a path but no file. The other three are known
    // to the library, including b.mp3, which is also set up below as the failed file.
    const QStringList paths { file ("a.wav", 0x10), file ("b.mp3", 0x11), folder.filePath ("gone.wav"), file ("c.flac", 0x12) };
    fake.setInt ("musicLibrary_numberOfSongs", 10);
    fake.setInt ("musicLibrary_numberOfAlreadyImportedSongs", 1);
    fake.setRecord ("musicLibrary_alreadyImportedSong", infoOf (0x10), 0);
    fake.setInt ("musicLibrary_numberOfFilesThatCouldNotBeImported", 1);
    fake.setText ("musicLibrary_fileThatCouldNotBeImported", paths[1].toStdString());
    // Set beforehand so that reading false afterwards shows the import cleared it.
    preferences.unanalysedWarningDismissed().write (true);

    bool done = false;
    service.importFiles (paths, 1, [&] { done = true; });
    // The progress screen has an empty title, so it is looked up by that and then identified by
    // object name. It has to be checked before the wait, since it closes with the run.
    ASSERT_NE (dialogTitled (QString()), nullptr);
    EXPECT_EQ (host.topDialog()->objectName(), "Preparing import") << "the progress screen shows while the engine takes the files";
    EXPECT_EQ (callsStartingWith ("musicLibrary_queueToImportUserAudioFile").size(), 3u) << "a file gone from disk is skipped";
    ASSERT_TRUE (waitForRuns());
    EXPECT_TRUE (done);
    {
        const std::scoped_lock hold (threadLock);
        // A default id would mean the hook never ran, so this rules out an import that was never
        // begun before the thread itself is compared.
        EXPECT_NE (beginThread, std::thread::id());
        // The engine's library functions, and the change notices they send, belong to this thread.
        EXPECT_EQ (beginThread, std::this_thread::get_id()) << "the engine's start of the import runs on the GUI thread";
    }
    EXPECT_TRUE (preferences.importedAnyMusic().read());
    EXPECT_FALSE (preferences.unanalysedWarningDismissed().read()) << "a new import shows the unanalysed warning again";

    // Songs are added in the order of the paths, with the last argument 0 until the final song's
    // 1. Song 0x10 was also reported as already imported yet appears once, and 0x11 is added
    // although b.mp3 is on the failure list: what the library finds by path decides.
    EXPECT_EQ (callsStartingWith ("playlist_addSong("),
               (std::vector<std::string> { "playlist_addSong(" + hex (0x700) + ", " + hex (0x10) + ", 0)",
                                           "playlist_addSong(" + hex (0x700) + ", " + hex (0x11) + ", 0)",
                                           "playlist_addSong(" + hex (0x700) + ", " + hex (0x12) + ", 1)" }));
    EXPECT_TRUE (callsStartingWith ("playlist_addSongFromUserMusicLibrary").empty());
    EXPECT_EQ (callsStartingWith ("musicLibrary_clearFilesThatCouldNotBeImported").size(), 1u);
    EXPECT_EQ (callsStartingWith ("musicLibrary_clearAlreadyImportedSongs").size(), 1u);

    auto* report = dialogTitled ("Some files were not imported successfully.");
    ASSERT_NE (report, nullptr) << "the failures are listed";
    EXPECT_EQ (report->findChild<QPlainTextEdit*> ("failedImportsList")->toPlainText(), paths[1]);
    const auto open = host.openDialogs();
    EXPECT_EQ (std::count_if (open.begin(), open.end(), [] (auto* frame) { return frame->objectName() == "Preparing import"; }), 0)
        << "the progress screen closed";
}

// The folder prompt: the scan (all subfolders, a link back to the folder not followed) finds
// three audio files and asks; cancelling imports nothing. With the box ticked the playlist named
// after the folder's first 20 characters as the user sees them exists before the files go in.
TEST_F (AudioImportTest, TheFolderPromptCountsTheFolderAndCreatesItsPlaylistBeforeTheImport)
{
    const auto beats = folder.filePath ("Beats");
    file ("Beats/one.wav", 0x10);
    file ("Beats/deep/two.MP3", 0x11);
    file ("Beats/deep/deeper/three.flac", 0x12);
    file ("Beats/cover.jpg");
    std::filesystem::create_directory_symlink (beats.toStdString(), (beats + "/deep/loop").toStdString());
    // Of four files and one link, one.wav, two.MP3 and three.flac count; cover.jpg fails on its
    // extension, and following loop would lead back to Beats and find the same files again.
    EXPECT_EQ (bridge::AudioImportService::scanAudioFolder (beats, service.supportedAudioFiles()).size(), 3);

    service.promptImportFolder (beats, std::nullopt);
    auto* prompt = waitForDialog ("Import audio folder");
    ASSERT_NE (prompt, nullptr);
    const auto texts = labelsOf (*prompt);
    EXPECT_TRUE (texts.contains ("The folder \u201CBeats\u201D (and all of its subfolders) contains 3 audio files.\n\nWould you like to like to import all files?"))
        << texts.join (" | ").toStdString();
    EXPECT_TRUE (texts.contains ("Import 3 files"));
    EXPECT_TRUE (texts.contains ("Cancel"));
    EXPECT_TRUE (texts.contains ("Add the files into a new playlist"));
    EXPECT_FALSE (prompt->findChild<QCheckBox*>()->isChecked());
    press (*prompt, "Cancel");
    EXPECT_TRUE (callsStartingWith ("musicLibrary_queueToImportUserAudioFile").empty());
    EXPECT_TRUE (callsStartingWith ("playlistLibrary_createNewPlaylist").empty());

    // A name of 22 characters as seen: an emoji with its skin tone and an accent each count once.
    const QString name = QString::fromUtf8 ("Summer\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"
                                            "Cafe\xCC\x81 Beats 2024 mix!");
    const auto named = folder.filePath (name);
    file (name + "/x.wav", 0x20);
    file (name + "/y.wav", 0x21);
    std::optional<std::int64_t> created;
    service.promptImportFolder (named, std::nullopt, [&] (std::optional<std::int64_t> playlist) { created = playlist; });
    prompt = waitForDialog ("Import audio folder");
    ASSERT_NE (prompt, nullptr);
    prompt->findChild<QCheckBox*>()->setChecked (true);
    press (*prompt, "Import 2 files");
    ASSERT_TRUE (waitForRuns());
    const auto createdAt = indexOfCall ("playlistLibrary_createNewPlaylist");
    ASSERT_GE (createdAt, 0);
    EXPECT_LT (createdAt, indexOfCall ("musicLibrary_queueToImportUserAudioFile")) << "the playlist exists before the import fills it";
    // Counted as seen: Summer is 6, the emoji with its skin tone 1, Cafe with its accent 4, a
    // space and Beats 6, then a space, 2 and 0 make 3, which is 20 in all. Cutting by code units
    // would stop earlier, since the emoji and the accent take several.
    EXPECT_EQ (FakeEngine::instance().lastTextArgument ("playlist_changeName"),
               QString::fromUtf8 ("Summer\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"
                                  "Cafe\xCC\x81 Beats 20")
                   .toStdString());
    EXPECT_EQ (callsStartingWith ("playlist_changeName(" + hex (0x701)).size(), 1u) << "the last playlist, the new one, is renamed";
    EXPECT_EQ (callsStartingWith ("playlist_addSong(" + hex (0x701)).size(), 2u);
    // With the fake's count fixed at 3, the last index is 2, whose handle is 0x701; the callback
    // reports the same playlist by index.
    EXPECT_EQ (created, std::optional<std::int64_t> (2));
}

// Dropped files ask from two on; the file picker never asks, whatever the count; the folder
// picker opens in Downloads; a web link among dropped items is never taken for a path.
TEST_F (AudioImportTest, DropsAskFromTwoFilesThePickersNeverAndLinksAreSkipped)
{
    const QStringList two { file ("a.wav", 0x10), file ("b.wav", 0x11) };
    service.promptImportFiles (two);
    auto* prompt = dialogTitled ("Import audio files");
    ASSERT_NE (prompt, nullptr);
    EXPECT_TRUE (labelsOf (*prompt).contains ("Do you want to import 2 files?"));
    press (*prompt, "Cancel");
    EXPECT_TRUE (callsStartingWith ("musicLibrary_queueToImportUserAudioFile").empty());

    service.promptImportFiles ({ two[0] });
    EXPECT_EQ (dialogTitled ("Import audio files"), nullptr) << "one file asks nothing";
    ASSERT_TRUE (waitForRuns());
    EXPECT_EQ (callsStartingWith ("musicLibrary_queueToImportUserAudioFile").size(), 1u);

    // Clears the recorded calls, so the five picked files are counted from zero.
    FakeEngine::instance().reset();
    FakeEngine::instance().setText ("kelvo_supportedAudioFileExtensions", "wav;mp3;flac");
    QStringList five;
    for (int i = 0; i < 5; ++i)
        five.push_back (file (QString ("picked%1.wav").arg (i)));
    pickers.fileAnswers.push_back (five);
    service.chooseAndImport (false, std::nullopt);
    EXPECT_EQ (dialogTitled ("Import audio files"), nullptr) << "the file picker's choice is not asked about";
    ASSERT_TRUE (waitForRuns());
    EXPECT_EQ (callsStartingWith ("musicLibrary_queueToImportUserAudioFile").size(), 5u);
    ASSERT_EQ (pickers.asked.size(), 1u);
    EXPECT_EQ (pickers.asked[0].types.label, "Audio files");
    EXPECT_EQ (pickers.asked[0].types.extensions, (QStringList { "wav", "mp3", "flac" }));

    pickers.downloads = folder.path();
    // Passing true asks for the folder picker, false above for the file picker. No folder answer
    // is queued, so this step is about the start folder alone.
    service.chooseAndImport (true, std::nullopt);
    ASSERT_EQ (pickers.asked.size(), 2u);
    EXPECT_EQ (pickers.asked[1].startFolder, folder.path()) << "the folder picker starts in Downloads";

    FakeEngine::instance().reset();
    const auto song = file ("Song.MP3", 0x30);
    // The link ends in .mp3, so its extension alone wouldn't keep it out. In the next call
    // notes.txt is the opposite case: a local file that falls out by its extension.
    EXPECT_EQ (bridge::AudioImportService::pathsOfDroppedUrls ({ QUrl ("https://example.com/song.mp3"), QUrl::fromLocalFile (song) }),
               QStringList { song });
    service.importDroppedItems ({ QUrl ("https://example.com/song.mp3"), QUrl::fromLocalFile (song), QUrl::fromLocalFile (file ("notes.txt")) }, 1);
    ASSERT_TRUE (waitForRuns());
    EXPECT_EQ (callsStartingWith ("musicLibrary_queueToImportUserAudioFile"),
               (std::vector<std::string> { "musicLibrary_queueToImportUserAudioFile(" + song.toStdString() + ")" }))
        << "only the local audio file, and no question with a target playlist";
}

// A view's file drop region: only file URLs, as a copy; hovering shows while the drag is over
// it; the drop hands on the local paths, a web link left out.
TEST (FileDropRegion, TakesFileUrlsAsACopyAndHandsOnTheirPaths)
{
    QWidget view;
    view.resize (200, 100);
    QStringList paths;
    bridge::FileDropRegion region (view, [&] (const QStringList& dropped) { paths = dropped; });

    QMimeData text;
    text.setText ("just text");
    QDragEnterEvent refused (QPoint (10, 10), Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent (&view, &refused);
    EXPECT_FALSE (refused.isAccepted());
    EXPECT_FALSE (region.hovering.get());

    QMimeData files;
    // One local file is enough for the drag to be accepted, web link and all; the link is sorted
    // out by the time the paths are handed on.
    files.setUrls ({ QUrl::fromLocalFile ("/music/a.wav"), QUrl ("https://example.com/b.wav") });
    // Move is offered next to copy, so the copy action checked below is the region's choice. The
    // event keeps a pointer to files, which must outlive it.
    QDragEnterEvent enter (QPoint (10, 10), Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent (&view, &enter);
    EXPECT_TRUE (enter.isAccepted());
    EXPECT_EQ (enter.dropAction(), Qt::CopyAction);
    EXPECT_TRUE (region.hovering.get());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent (&view, &leave);
    EXPECT_FALSE (region.hovering.get());

    // The leave ended the first drag, so a new enter puts the region back into hovering; without
    // it, the false after the drop would show nothing.
    QCoreApplication::sendEvent (&view, &enter);
    QDropEvent drop (QPointF (10, 10), Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent (&view, &drop);
    EXPECT_FALSE (region.hovering.get());
    EXPECT_EQ (paths, QStringList { "/music/a.wav" });
}
