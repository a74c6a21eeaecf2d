#include "engine/capi/EngineLifecycle.h"
#include "engine/capi/SongInfoRecord.h"
#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "engine/library/AnnotatedAudioFile.h"
#include "engine/library/AudioFileLibrary.h"
#include "tests/real/EngineFixture.h"
#include "ui/bridge/MusicLibraryRefresher.h"
#include "ui/testing/UiTestApp.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
using bridge::MusicLibraryRefresher;
using kelvo::musical::AnnotatedAudioFile;
using kelvo::musical::AudioFileLibrary;

constexpr int addedSongs = 2000;

// The engine's library grown by 2000 songs whose files exist, until the test ends; then the
// library's lists are put back as they were and saved, for the tests that follow.
class GrownLibrary
{
public:
    GrownLibrary()
    {
        auto* engine = kelvo::capi::currentEngine();
        if (engine == nullptr)
            return;
        library = &engine->musicLibrary;

        const juce::ScopedLock hold (library->lock);
        savedUserFiles.emplace (library->userFiles);
        savedRemovedFiles.emplace (library->removedFiles);
        const juce::File root (folder.path().toStdString());
        for (int i = 0; i < addedSongs; ++i)
        {
            const auto file = root.getChildFile ("Stress " + juce::String (i) + ".wav");
            file.create();
            files.push_back (file);
            library->userFiles.push_back (std::make_shared<AnnotatedAudioFile> (juce::URL (file)));
        }
    }

    ~GrownLibrary()
    {
        if (library == nullptr)
            return;
        library->waitForBackgroundSave();
        {
            const juce::ScopedLock hold (library->lock);
            library->userFiles = *savedUserFiles;
            library->removedFiles = *savedRemovedFiles;
        }
        library->saveToDisk();
        library->notifyChange();
    }

    bool ready() const { return library != nullptr; }

    /** Deletes every second file: those songs change their state at the next refresh. */
    int deleteEverySecondFile()
    {
        int deleted = 0;
        for (std::size_t i = 0; i < files.size(); i += 2)
            deleted += files[i].deleteFile() ? 1 : 0;
        return deleted;
    }

private:
    QTemporaryDir folder;
    AudioFileLibrary* library = nullptr;
    std::optional<kelvo::musical::IndexedSongList> savedUserFiles, savedRemovedFiles;
    std::vector<juce::File> files;
};

// One edit of the library as the views make them, on the GUI thread: sorting, reordering
// and removing songs while the worker checks them.
void editTheLibrary (int step)
{
    const auto count = musicLibrary_numberOfSongs();
    if (count < 20)
        return;
    switch (step % 3)
    {
        case 0:
            musicLibrary_sort (static_cast<int32_t> (step % 5), static_cast<uint8_t> (step % 2));
            break;
        case 1:
        {
            SongHandle moving[] = { musicLibrary_songInfo (0).song, musicLibrary_songInfo (1).song };
            musicLibrary_reorderSongs (moving, 2, musicLibrary_songInfo (count / 2), step % 2 == 0);
            break;
        }
        default:
        {
            SongHandle removing[] = { musicLibrary_songInfo (count - 1).song };
            musicLibrary_removeUserImportedSongs (removing, 1);
            break;
        }
    }
}
} // namespace

TEST (RefreshWorkerStress, TwoThousandSongsAreCheckedByFiftiesWhileTheGuiThreadSortsReordersAndRemoves)
{
    ASSERT_NE (realtests::EngineFixture::instance().startedBridge(), nullptr);
    GrownLibrary grown;
    ASSERT_TRUE (grown.ready());
    const auto deleted = grown.deleteEverySecondFile();
    ASSERT_EQ (deleted, addedSongs / 2);

    int notices = 0;
    MusicLibraryRefresher refresher ({ [] { return musicLibrary_numberOfSongs(); }, [&] { ++notices; } });

    std::vector<std::int64_t> totals;
    const auto record = [&] (std::int64_t total) { totals.push_back (total); };
    refresher.refresh (record);
    int step = 0;
    const bool answered = uitest::UiTestApp::waitUntil (
        [&] {
            if (refresher.refreshesInFlight() == 0)
                return true;
            editTheLibrary (step++);
            return false;
        },
        std::chrono::seconds (120));
    ASSERT_TRUE (answered);
    ASSERT_EQ (totals.size(), 1u);
    // Songs move between chunks while they are checked, so some may be seen twice or not at all.
    EXPECT_GE (totals[0], 0);
    EXPECT_LE (totals[0], 2 * deleted);

    // Quiet now: a second look settles every song, and a third finds nothing new to tell.
    refresher.refresh (record);
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return refresher.refreshesInFlight() == 0; }));
    const auto noticesBefore = notices;
    refresher.refresh (record);
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return refresher.refreshesInFlight() == 0; }));
    ASSERT_EQ (totals.size(), 3u);
    EXPECT_EQ (totals[2], 0);
    EXPECT_EQ (notices, noticesBefore);
    EXPECT_GT (totals[0] + totals[1], 0) << "no deleted file was noticed";

    // Every song whose file is gone reads as missing.
    for (std::int64_t i = 0; i < musicLibrary_numberOfSongs(); ++i)
    {
        const auto* song = kelvo::capi::songOf (musicLibrary_songInfo (i).song);
        ASSERT_NE (song, nullptr);
        EXPECT_EQ (song->existsOnDisk(), song->getLocalFile().existsAsFile()) << i;
    }
}
