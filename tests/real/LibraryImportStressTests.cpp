/*
 * Puts the library under load from several threads at once and checks that an import of twenty
 * files still ends with each song in the playlist once. The GUI thread drives it all from the
 * predicate of one long `waitUntil`, which starts refreshes, reads the songs and tests for the end
 * at each poll. The imported songs and the playlist are taken out again afterwards, since the
 * engine is shared.
 */
#include "tests/real/EngineFixture.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/AudioImportService.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/MusicLibraryRefresher.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <vector>

// Twenty WAVs imported into a new playlist: the engine starts the import on the import service's
// worker and analyses on its own pool while the refresh worker checks the library again and
// again and the GUI thread reads every song, as a song table does when it repaints.
TEST (LibraryImportStress, TwentyFilesImportWhileTheLibraryIsCheckedAndRead)
{
    auto* engineBridge = realtests::EngineFixture::instance().startedBridge();
    ASSERT_NE (engineBridge, nullptr);
    auto& library = engineBridge->musicLibraryService();
    auto& playlists = engineBridge->playlistLibraryService();
    // Declared before the refresher and the import service, so the folder and its files are
    // deleted after both are gone.
    QTemporaryDir folder;
    ASSERT_TRUE (folder.isValid());
    QStringList paths;
    for (int i = 0; i < 20; ++i)
    {
        const auto path = folder.filePath (QString ("Stress Import %1.wav").arg (i));
        ASSERT_TRUE (realtests::writeBeatPatternWav (juce::File (path.toStdString()), 2.0));
        paths.push_back (path);
    }

    int notices = 0;
    bridge::MusicLibraryRefresher refresher ({ [&] { return library.numberOfSongs(); }, [&] { ++notices; } });
    bridge::AudioImportService imports ({ library, playlists });
    playlists.createNewPlaylist();
    // The new playlist is the last one, so its index is the count less one.
    const auto target = playlists.nrOfPlaylists() - 1;
    bool imported = false;
    imports.importFiles (paths, target, [&] { imported = true; });

    // A failed analysis counts as settled too; otherwise one such song would hold the wait until
    // its 300 seconds ran out.
    const auto analysed = [&] {
        for (const auto& path : paths)
        {
            const auto song = library.findSongInfoByPath (path);
            if (! song.song
                || (! MIXWELL_ENGINE (songMusicalAnatomy_hasAnalysed) (song.song) && ! MIXWELL_ENGINE (songInfo_analysisFailed) (song.song)))
                return false;
        }
        return true;
    };
    std::int64_t reads = 0;
    const bool settled = uitest::UiTestApp::waitUntil (
        [&] {
            // Starts a refresh only when none is running, so checks follow one another through the
            // import instead of piling up.
            if (refresher.refreshesInFlight() == 0)
                refresher.refresh();
            for (std::int64_t i = 0, count = library.numberOfSongs(); i < count; ++i)
            {
                const auto song = library.songInfo (i);
                // The sum gives the reads a visible result: each song adds its status value, and
                // one more if it has a title.
                reads += MIXWELL_ENGINE (songInfo_annotationStatus) (song.song) + (song.title.isEmpty() ? 0 : 1);
            }
            return imported && analysed();
        },
        std::chrono::seconds (300));
    ASSERT_TRUE (settled);
    EXPECT_GT (reads, 0);
    EXPECT_EQ (playlists.nrOfSongs (playlists.playlist (target)), 20) << "each file once";
    // Lets the last refresh end before the songs it may be checking are removed.
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return refresher.refreshesInFlight() == 0; }));

    std::vector<SongHandle> taken;
    for (const auto& path : paths)
        taken.push_back (library.findSongInfoByPath (path).song.get());
    MIXWELL_ENGINE (musicLibrary_removeUserImportedSongs) (taken.data(), static_cast<std::int32_t> (taken.size()));
    playlists.removePlaylist (target);
}
