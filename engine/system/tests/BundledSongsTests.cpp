#include "engine/system/AudioEngine.h"

#include "engine/core/DataFolders.h"
#include "engine/library/AnnotatedAudioFile.h"
#include "engine/library/Playlist.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
struct PlayStatusCounter final : kelvo::musical::AnnotatedAudioFilePlayer::Listener
{
    int changes = 0;
    void assignedAudioFileChanged (kelvo::musical::AnnotatedAudioFilePlayer&) override {}
    void playStatusChanged (kelvo::musical::AnnotatedAudioFilePlayer&) override { ++changes; }
};
} // namespace

// A first start with the tree's shipped songs: "Bundled Songs" lists the five, each is on
// disk, and the song player plays each of them.
TEST (BundledSongs, AFirstStartListsTheFiveShippedSongsAndEachPlays)
{
    const auto shippedMusic = kelvo::factoryClearedMusicDirectory();   // before the folders move
    ASSERT_TRUE (shippedMusic.isDirectory());
    kelvo::testing::ScopedSongTestFolders folders;
    ASSERT_TRUE (shippedMusic.copyDirectoryTo (kelvo::factoryClearedMusicDirectory()));

    kelvo::AudioEngine engine;
    engine.loadDataFromDisk();
    ASSERT_EQ (engine.playlistLibrary.size(), 1);
    const auto* bundled = engine.playlistLibrary.getPlaylist (0);
    EXPECT_EQ (bundled->getName(), "Bundled Songs");
    ASSERT_EQ (bundled->size(), 5);

    engine.prepareToPlay (512, 44100.0);
    engine.songPlayer.prepare ({ 44100.0, 512, 2 });   // as a stereo device would
    PlayStatusCounter counter;
    engine.songPlayer.addListener (&counter);
    juce::AudioBuffer<float> buffer (2, 512);

    for (const auto& song : bundled->getSongs())
    {
        SCOPED_TRACE (song->getLocalFile().getFileName());
        EXPECT_TRUE (song->existsOnDisk());
        EXPECT_TRUE (song->getLocalFile().isAChildOf (kelvo::factoryClearedMusicDirectory()));
        EXPECT_TRUE (song->artist().isNotEmpty());   // from the row or the file's tags

        counter.changes = 0;
        engine.songPlayer.assignAudioFile (song, engine.fileCachePool);
        engine.songPlayer.play();
        ASSERT_TRUE (kelvo::testing::pumpUntil ([&] { return counter.changes > 0; }));

        // Two seconds of blocks, as the device would ask for them; the file is read ahead
        // in the background, so the first blocks may still be silent.
        float loudest = 0.0f;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        for (int i = 0; i < 172 && loudest < 0.01f && std::chrono::steady_clock::now() < giveUp; ++i)
        {
            buffer.clear();
            engine.getNextAudioBlock ({ &buffer, 0, 512 });
            loudest = std::max (loudest, buffer.getMagnitude (0, 512));
            if (loudest < 0.01f)
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
        EXPECT_GT (loudest, 0.01f);
        EXPECT_TRUE (engine.songPlayer.isPlaying());
        engine.songPlayer.stop();
        kelvo::testing::pumpUntil ([&] { return ! engine.songPlayer.isPlaying(); });
    }
    engine.songPlayer.removeListener (&counter);
    engine.songPlayer.assignAudioFile (nullptr, engine.fileCachePool);
}
