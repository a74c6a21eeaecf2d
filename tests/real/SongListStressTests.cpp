/*
 * Imports twenty short sine files and lets the engine analyse them while two list controllers,
 * sharing one holder, rebuild from the library. The files are queued first, the controllers are
 * created next, and only then does the import begin, so the lists are listening for its notices.
 * everySongSettled() ends the wait, and one last notice brings both lists up to date before they
 * are compared. The test removes its songs at the end because the library is shared.
 */
#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "engine/testing/AudioFileFixtures.h"
#include "tests/real/EngineFixture.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/EngineData.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/ShownSongsHolder.h"
#include "ui/bridge/SongListCandidates.h"
#include "ui/bridge/SongListController.h"
#include "ui/testing/UiTestApp.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace
{
constexpr int importedSongs = 20;

// Both checks are needed: a queued song is not being analysed yet, and a song under analysis may
// have left the queue. The whole library is checked, not just the imported songs.
bool everySongSettled()
{
    if (MIXWELL_ENGINE (musicLibrary_numberOfSongsQueuedForAnalysis)() != 0)
        return false;
    const auto count = MIXWELL_ENGINE (musicLibrary_numberOfSongs)();
    for (std::int64_t i = 0; i < count; ++i)
        if (MIXWELL_ENGINE (songMusicalAnatomy_isAnalysing) (MIXWELL_ENGINE (musicLibrary_songInfo) (i).song))
            return false;
    return true;
}
} // namespace

TEST (SongListStress, TwentySongsImportAndAnalyseWhileTwoListsRecomputeOnEveryNotice)
{
    // The local name hides nothing in bridge::loadEngineDataFromDisk(), because a name before ::
    // is looked up among namespaces and types only.
    auto* bridge = realtests::EngineFixture::instance().startedBridge();
    ASSERT_NE (bridge, nullptr);
    if (MIXWELL_ENGINE (musicLibrary_numberOfSongs)() == 0)
        bridge::loadEngineDataFromDisk();
    auto& library = bridge->musicLibraryService();
    const auto before = library.numberOfSongs();

    QTemporaryDir folder;
    for (int i = 0; i < importedSongs; ++i)
    {
        const auto file = juce::File (folder.path().toStdString()).getChildFile ("Stress list " + juce::String (i) + ".wav");
        ASSERT_TRUE (kelvo::testing::audiofixtures::writeSine (file, 2.0));
        library.queueToImportUserAudioFile (QString::fromStdString (file.getFullPathName().toStdString()));
    }

    // Two lists on the same holder, as the library and a playlist view share it: each recomputes
    // on every notice of the library while the analysis workers change the songs under them.
    bridge::ShownSongsHolder holder;
    // The second text matches the names "Stress list 0.wav" to "Stress list 19.wav" despite the
    // capital, so that list should end with exactly the 20 imported songs.
    kit::Value<QString> allSongs, stressSongs ("stress list");
    int firstBuilds = 0, secondBuilds = 0;
    auto candidates = [&] { return bridge::libraryCandidates (library); };
    bridge::SongListController first (library, holder, { &allSongs, candidates, nullptr, {}, {} }, [&] { ++firstBuilds; });
    bridge::SongListController second (library, holder, { &stressSongs, candidates, nullptr, {}, {} }, [&] { ++secondBuilds; });

    MIXWELL_ENGINE (musicLibrary_beginImportingQueuedFiles)();
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([] { return everySongSettled(); }, std::chrono::minutes (4)));
    // Forces a last recompute after the analyses are over, so the sizes below do not depend on
    // when the last notice came.
    library.libraryChanged.notify();

    EXPECT_EQ (first.shownSongs()->size(), std::size_t (before + importedSongs));
    EXPECT_EQ (second.shownSongs()->size(), std::size_t (importedSongs));
    EXPECT_GT (secondBuilds, 2) << "the analysis told the lists as it went";
    EXPECT_EQ (firstBuilds, secondBuilds) << "one recompute each per notice";

    // Leave the library as the other tests expect it.
    const std::vector<bridge::SongRecord> added (second.shownSongs()->begin(), second.shownSongs()->end());
    // The records were copied out first, since the removal needs them after the lists have ended.
    first.end();
    second.end();
    library.removeSongs (added);
    EXPECT_EQ (library.numberOfSongs(), before);
}
