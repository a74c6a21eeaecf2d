/*
 * Runs the import, relocation and row-menu code against a started engine, with WAV files written
 * to a temporary folder and clicks sent to the dialogs. Files the library is expected to take are
 * written through `wav`, which also notes their paths in `imported`. The tests then wait in two
 * stages, first for the import runs to end and then for the engine's analysis of the songs. The
 * engine comes from a shared `EngineFixture` instance, so `TearDown` uses the noted paths to take
 * the songs out again.
 */
#include "tests/real/EngineFixture.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/AudioImportService.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineText.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/library/FileRelocationService.h"
#include "ui/library/SongRowMenu.h"
#include "ui/testing/DialogProbes.h"
#include "ui/testing/FakeFileDialogs.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <chrono>
#include <vector>

namespace
{
// The real library under the import service, the relocation service and the row menu, with
// the dialogs on a host over a window and the pickers answered in the user's place.
class LibraryImportReal : public ::testing::Test
{
protected:
    // A fatal failure in here skips the test body, but GoogleTest still calls `TearDown`, which
    // then has to cope with members that were not created.
    void SetUp() override
    {
        engineBridge = realtests::EngineFixture::instance().startedBridge();
        ASSERT_NE (engineBridge, nullptr);
        ASSERT_TRUE (files.isValid());
        window.resize (1000, 800);
        window.show();
        host = std::make_unique<kit::DialogHost> (window);
        imports = std::make_unique<bridge::AudioImportService> (
            bridge::AudioImportService::Context { library(), playlists(), nullptr, host.get(), &pickers });
        relocation = std::make_unique<library::FileRelocationService> (library::RelocationContext { library(), host.get(), &pickers });
    }

    void TearDown() override
    {
        // The songs this test imported leave the library again; their files stay.
        std::vector<SongHandle> taken;
        // A path the library does not know is skipped: a relocated song answers to its new path,
        // and a song removed by the test itself is no longer there to take. If `SetUp` stopped
        // early the list is empty, so the null bridge is not used.
        for (const auto& path : imported)
            if (const auto song = library().findSongInfoByPath (path); song.song)
                taken.push_back (song.song.get());
        if (! taken.empty())
            MIXWELL_ENGINE (musicLibrary_removeUserImportedSongs) (taken.data(), static_cast<std::int32_t> (taken.size()));
        // The services were given the host as a raw pointer, so they go first; the host goes while
        // the window it was built on still exists.
        relocation.reset();
        imports.reset();
        host.reset();
    }

    bridge::MusicLibraryService& library() const { return engineBridge->musicLibraryService(); }
    bridge::PlaylistLibraryService& playlists() const { return engineBridge->playlistLibraryService(); }

    QString wav (const QString& name)
    {
        // `ASSERT_` macros can only be used in functions returning void, so a failed write is
        // recorded here and the test carries on.
        const auto path = files.filePath (name);
        EXPECT_TRUE (realtests::writeBeatPatternWav (juce::File (path.toStdString()), 8.0));
        imported.push_back (path);
        return path;
    }

    // Zero runs in flight means the files have been handled, not that the songs are analysed;
    // false means 60 seconds went by first.
    bool waitForImports() { return uitest::UiTestApp::waitUntil ([this] { return imports->runsInFlight() == 0; }, std::chrono::seconds (60)); }

    // Looks the songs up again at each poll, so a path that is not in the library yet counts as
    // not analysed. An empty list is true at once.
    bool waitUntilAnalysed (const QStringList& paths)
    {
        return uitest::UiTestApp::waitUntil (
            [&] {
                for (const auto& path : paths)
                {
                    const auto song = library().findSongInfoByPath (path);
                    if (! song.song || ! MIXWELL_ENGINE (songMusicalAnatomy_hasAnalysed) (song.song))
                        return false;
                }
                return true;
            },
            std::chrono::seconds (180));
    }

    // Walks the whole library and compares handles rather than paths, so the answer does not
    // depend on where the song's file lies now.
    bool isListed (bridge::Handle<SongHandle> song) const
    {
        for (std::int64_t i = 0, count = library().numberOfSongs(); i < count; ++i)
            if (library().songInfo (i).song == song)
                return true;
        return false;
    }

    // An 8-bit mono WAV at 8 kHz of silence.
    static bool writeSilentWav (const QString& path, double seconds)
    {
        QFile out (path);
        if (! out.open (QIODevice::WriteOnly))
            return false;
        // At one byte a sample this is also the size of the data chunk. For 901 s it is 7,208,000,
        // which gives a RIFF size of 7,208,036 (the 36 header bytes after that field, plus the
        // data) and a file of 7,208,044 bytes.
        const auto samples = static_cast<quint32> (seconds * 8000.0);
        // Copies the number's bytes as they lie in memory, which matches WAV's little-endian
        // fields on a little-endian machine.
        const auto le32 = [] (quint32 v) { return QByteArray (reinterpret_cast<const char*> (&v), 4); };
        const auto le16 = [] (quint16 v) { return QByteArray (reinterpret_cast<const char*> (&v), 2); };
        QByteArray header = "RIFF" + le32 (36 + samples) + "WAVEfmt " + le32 (16) + le16 (1) + le16 (1) + le32 (8000) + le32 (8000)
                            + le16 (1) + le16 (8) + "data" + le32 (samples);
        // Unsigned 8-bit PCM has its zero level at 0x80, so silence is that byte and not 0. A
        // short write of either part returns false.
        return out.write (header) == header.size() && out.write (QByteArray (static_cast<int> (samples), '\x80')) == samples;
    }

    kit::DialogFrame* dialogTitled (const QString& title) const { return uitest::dialogTitled (*host, title); }

    bridge::AudioEngineBridge* engineBridge = nullptr;
    QTemporaryDir files;
    QStringList imported;
    QWidget window;
    std::unique_ptr<kit::DialogHost> host;
    uitest::FakeFileDialogs pickers;
    std::unique_ptr<bridge::AudioImportService> imports;
    std::unique_ptr<library::FileRelocationService> relocation;
};
} // namespace

// Three WAVs and a file the engine refuses (longer than 15 minutes), imported into a new
// playlist through the prompt: the refused one is listed, the three are in the playlist, each
// queued or being analysed until its analysis ends.
TEST_F (LibraryImportReal, FilesGoIntoANewPlaylistThroughThePromptAndTheRefusedOneIsListed)
{
    const QStringList good { wav ("Import One.wav"), wav ("Import Two.wav"), wav ("Import Three.wav") };
    // The engine refuses a file longer than 15 minutes: 901 s of 8-bit mono at 8 kHz.
    const auto broken = files.filePath ("Broken.wav");
    ASSERT_TRUE (writeSilentWav (broken, 901.0));
    // Playlist indices start at 0, so the count before the import is also the index of the
    // playlist that the import appends.
    const auto playlistsBefore = playlists().nrOfPlaylists();

    imports->promptImportFiles (good + QStringList { broken });
    auto* prompt = dialogTitled ("Import audio files");
    ASSERT_NE (prompt, nullptr);
    prompt->findChild<QCheckBox*>()->setChecked (true);
    // The button is found by an object name that carries the file count: the three good files and
    // the refused one, which is not known to be bad until the import runs.
    auto* accept = prompt->findChild<QWidget*> ("Import 4 files");
    ASSERT_NE (accept, nullptr);
    uitest::clickCentre (*accept);
    ASSERT_TRUE (waitForImports());

    auto* report = dialogTitled ("Some files were not imported successfully.");
    ASSERT_NE (report, nullptr) << "the broken file is reported";
    EXPECT_TRUE (report->findChild<QPlainTextEdit*> ("failedImportsList")->toPlainText().contains ("Broken.wav"));
    EXPECT_EQ (library().numberOfFilesThatCouldNotBeImported(), 0) << "the list was read and cleared";

    ASSERT_EQ (playlists().nrOfPlaylists(), playlistsBefore + 1);
    const auto playlist = playlists().playlist (playlistsBefore);
    EXPECT_EQ (playlists().name (playlist), "New Playlist");
    ASSERT_EQ (playlists().nrOfSongs (playlist), 3);
    for (const auto& path : good)
    {
        const auto song = library().findSongInfoByPath (path);
        ASSERT_TRUE (song.song) << path.toStdString();
        // Analysis goes on while this loop runs, so a song may be queued, in progress or done. The
        // status is read before `hasAnalysed`, so a song that finishes between the two calls still
        // passes by its earlier status.
        const auto status = MIXWELL_ENGINE (songInfo_annotationStatus) (song.song);
        EXPECT_TRUE (status == SONG_ANNOTATION_QUEUED || status == SONG_ANNOTATION_ANALYSING
                     || MIXWELL_ENGINE (songMusicalAnatomy_hasAnalysed) (song.song))
            << path.toStdString() << " status " << int (status);
    }
    EXPECT_TRUE (waitUntilAnalysed (good)) << "the analysis ends";
    for (const auto& path : good)
        EXPECT_EQ (MIXWELL_ENGINE (songInfo_annotationStatus) (library().findSongInfoByPath (path).song), SONG_ANNOTATION_IDLE);
    playlists().removePlaylist (playlistsBefore);
}

// A WAV moved on disk is missing after the check and found again at its new place; removing a
// song through the row menu takes it out of the library and leaves its file on disk.
TEST_F (LibraryImportReal, AMovedFileIsRelocatedAndARemovedSongKeepsItsFile)
{
    const auto original = wav ("Import Moving.wav");
    imports->importFiles ({ original }, std::nullopt);
    ASSERT_TRUE (waitForImports());
    // The analysis has to end before the rename below, so that the file is not moved while the
    // engine may still be reading it.
    ASSERT_TRUE (waitUntilAnalysed ({ original }));
    const auto song = library().findSongInfoByPath (original);
    ASSERT_TRUE (song.song);

    // `QFile::rename` does not create missing folders, so the target folder has to be there first.
    QDir().mkpath (files.filePath ("moved"));
    const auto moved = files.filePath ("moved/Import Moving.wav");
    ASSERT_TRUE (QFile::rename (original, moved));
    // Once relocated, the song is found only under the new path; without this entry a test that
    // stops before the removal would leave it in the library.
    imported.push_back (moved);
    // The engine's exists-on-disk mark is brought up to date by this check over the whole index
    // range, so it has to come after the rename and before the mark is read.
    MIXWELL_ENGINE (musicLibrary_refreshExistsOnDisk) (0, library().numberOfSongs());
    ASSERT_FALSE (MIXWELL_ENGINE (songInfo_existsOnDisk) (song.song));

    // The answer has to be queued first, because the picker is asked and answered inside
    // `relocateSong`.
    pickers.fileAnswers.push_back ({ moved });
    EXPECT_EQ (relocation->relocateSong (song.song), library::RelocationResult::relocated);
    ASSERT_EQ (pickers.asked.size(), 1u);
    EXPECT_EQ (pickers.asked[0].startFolder, files.path()) << "the picker opens where the file was";
    EXPECT_TRUE (MIXWELL_ENGINE (songInfo_existsOnDisk) (song.song));
    EXPECT_EQ (bridge::EngineText (MIXWELL_ENGINE (songInfo_path) (song.song)).text(), moved);

    bridge::SongListSelection selection (library(), playlists());
    uitest::FakeMenuHost menus;
    library::SongRowMenu menu ({ selection, library(), playlists(), menus, host.get(), relocation.get(), {}, &window });
    selection.selectSingle (library().findSongInfoByPath (moved));
    ASSERT_TRUE (menus.choose (menu.open ({}), "Remove"));
    auto* confirm = dialogTitled ("Remove 1 song from music library");
    ASSERT_NE (confirm, nullptr);
    uitest::clickCentre (*confirm->findChild<QWidget*> ("Remove"));
    // The handle dates from before the move: relocation changed the song's path but kept the song,
    // so the same handle shows whether it is gone.
    EXPECT_FALSE (isListed (song.song)) << "the song left the library";
    EXPECT_TRUE (QFile::exists (moved)) << "its file stays on disk";
}
