#include "engine/system/AudioEngine.h"

#include <gtest/gtest.h>

#include <csignal>

TEST (AudioEngine, BuildsWithoutASoundCardAndPreparesWithNoChannels)
{
    kelvo::AudioEngine engine;   // no device can be opened on a machine without one: still complete
    if (engine.deviceManager.getCurrentAudioDevice() != nullptr)
        GTEST_SKIP() << "this machine has an audio device";

    engine.prepareToPlay (512, 44100.0);
    EXPECT_EQ (engine.songPlayer.getClipPlayer().spec.numChannels, 0u);
    EXPECT_EQ (engine.songPlayer.getClipPlayer().spec.sampleRate, 44100.0);

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    engine.getNextAudioBlock ({ &buffer, 0, 512 });
    EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
    engine.releaseResources();
}

TEST (AudioEngineDeathTest, ARequestedTestCrashEndsInASegmentationFaultOnTheAudioThread)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (
        {
            kelvo::AudioEngine engine;
            engine.requestTestCrash();
            juce::AudioBuffer<float> buffer (2, 64);
            engine.getNextAudioBlock ({ &buffer, 0, 64 });
        },
        ::testing::KilledBySignal (SIGSEGV), "");
}

#include "engine/library/Playlist.h"
#include "engine/testing/SongTestFolders.h"

TEST (AudioEngineData, AFirstRunSeedsTheLibraryAndBundledSongsAndALaterRunSeedsNothing)
{
    kelvo::testing::ScopedSongTestFolders folders;
    const auto shippedMix = folders.assetsRoot().getChildFile ("factory_mixes/Demo Mix/Demo Mix.kel");
    ASSERT_TRUE (shippedMix.create());
    ASSERT_TRUE (shippedMix.replaceWithText ("<MixProject/>"));
    const auto copiedMix = folders.dataRoot().getChildFile ("mix_library/Demo Mix/Demo Mix.kel");
    {
        kelvo::AudioEngine engine;
        engine.loadDataFromDisk();
        EXPECT_TRUE (copiedMix.existsAsFile());
        EXPECT_TRUE (folders.dataRoot().getChildFile ("state/music_library.json").existsAsFile());
        ASSERT_EQ (engine.playlistLibrary.size(), 1);
        EXPECT_EQ (engine.playlistLibrary.getPlaylist (0)->getName(), "Bundled Songs");
        EXPECT_EQ ((size_t) engine.playlistLibrary.getPlaylist (0)->size(), engine.musicLibrary.userFiles.size());
        EXPECT_FALSE (engine.musicLibrary.userFiles.empty());
    }
    copiedMix.getParentDirectory().deleteRecursively();
    {
        kelvo::AudioEngine engine;
        engine.loadDataFromDisk();
        EXPECT_FALSE (copiedMix.exists());   // shipped mixes are copied on the first run only
        // The bundled playlist was saved to a file and is read back; nothing new is seeded.
        ASSERT_EQ (engine.playlistLibrary.size(), 1);
        EXPECT_EQ (engine.playlistLibrary.getPlaylist (0)->getName(), "Bundled Songs");
    }
}

#include "engine/core/Log.h"
#include "engine/library/AnnotatedAudioFile.h"
#include "engine/mix/Mix.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/MixPlayerFixtures.h"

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

// The device block: the mix player renders first, a playing song replaces its samples, a
// song being assigned is skipped, and the song's end stops it with one status change.
TEST (AudioEngine, ASongReplacesTheMixUntilItEndsAndItsHeldLockSkipsIt)
{
    kelvo::testing::TempFolder folder;
    kelvo::AudioEngine engine;
    engine.prepareToPlay (512, 44100.0);
    engine.songPlayer.prepare ({ 44100.0, 512, 2 });   // as a stereo device would

    const auto file = folder.file ("song.wav");
    ASSERT_TRUE (kelvo::testing::audiofixtures::writeWithJuce (file, [] (int, juce::int64) { return 0.5f; }, 44100.0, 2, 2048));
    engine.songPlayer.assignAudioFile (std::make_shared<kelvo::musical::AnnotatedAudioFile> (juce::URL (file)), engine.fileCachePool);
    PlayStatusCounter counter;
    engine.songPlayer.addListener (&counter);
    engine.songPlayer.play();
    ASSERT_TRUE (kelvo::testing::pumpUntil ([&] { return counter.changes > 0; }));
    counter.changes = 0;

    juce::AudioBuffer<float> buffer (2, 512);
    const auto block = [&] {
        buffer.clear();
        buffer.setSample (0, 0, 0.125f);   // what the mix left
        engine.getNextAudioBlock ({ &buffer, 0, 512 });
        return buffer.getSample (0, 0);
    };

    {
        const kelvo::musical::AnnotatedAudioFilePlayer::ScopedPlayerLock assigning (engine.songPlayer);
        EXPECT_EQ (block(), 0.125f);
    }
    for (int i = 0; i < 40 && engine.songPlayer.isPlaying(); ++i)
        EXPECT_NE (block(), 0.125f);

    EXPECT_FALSE (engine.songPlayer.isPlaying());
    // Waits for the change, then delivers what is still queued: a wrong second one would be counted.
    EXPECT_TRUE (kelvo::testing::pumpUntil ([&] { return counter.changes > 0; }));
    kelvo::testing::pumpPendingMessages();
    EXPECT_EQ (counter.changes, 1);
    EXPECT_EQ (block(), 0.125f);   // stopped: the mix's samples stay
    engine.songPlayer.removeListener (&counter);
    engine.songPlayer.assignAudioFile (nullptr, engine.fileCachePool);
}

// One mix is prepared at a time; quitting mid-export ends the export (no file left) before
// the mixes, which die after the engine's export thread, drop their exporters.
TEST (AudioEngine, ExportsArePreparedOneAtATimeAndQuittingEndsARunningOne)
{
    const kelvo::core::ScopedLogCapture quiet ([] (auto, const auto&) {});
    kelvo::testing::MixPlayerFixture f;
    const kelvo::testing::TempFolder output;
    const auto song = f.makeSong (kelvo::testing::songOf (0.25f, "a"));
    f.addClip (*song, kelvo::testing::beatRange (3000.0, 3004.0));
    kelvo::mix::Mix other (f.library, f.pool);

    auto engine = std::make_unique<kelvo::AudioEngine>();
    EXPECT_FALSE (engine->hasExportThread());
    engine->prepareExporter (*f.mix);
    ASSERT_NE (f.mix->exporter, nullptr);
    EXPECT_TRUE (engine->hasExportThread());

    engine->prepareExporter (other);   // the thread exists: nothing happens
    EXPECT_EQ (other.exporter, nullptr);

    engine->clearExporter (*f.mix);
    EXPECT_EQ (f.mix->exporter, nullptr);
    EXPECT_FALSE (engine->hasExportThread());

    engine->prepareExporter (*f.mix);
    auto& exporter = *f.mix->exporter;
    const auto path = juce::File (exporter.beginExport ("Mix", output.path(), "wav", 16, 0));
    while (exporter.progress() <= 0.0f)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    engine.reset();
    EXPECT_EQ (exporter.progress(), -1.0f);
    EXPECT_FALSE (exporter.isFinished());
    EXPECT_FALSE (path.exists());
    f.mix->exporter.reset();   // after the engine, as a project's mix would
    juce::MessageManager::getInstance();
}
