/*
 * Runs the complete audio engine without a sound card: it renders silence, crashes on request, and
 * seeds its data folders on a first run. The data test builds two engines in turn over the same
 * temporary folders, so the second one meets what the first left on disk.
 */
#include "engine/core/AudioEngine.h"

#include <gtest/gtest.h>

#include <csignal>

TEST (AudioEngine, BuildsWithoutASoundCardAndPreparesWithNoChannels)
{
    kelvo::AudioEngine engine;   // no device can be opened on a machine without one: still complete
    if (engine.deviceManager.getCurrentAudioDevice() != nullptr)
        GTEST_SKIP() << "this machine has an audio device";

    engine.prepareToPlay (512, 44100.0);
    // With no device there are no channels to prepare for, yet the sample rate must still be taken
    // over.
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
    // This style starts the test program afresh for the child process instead of only forking it,
    // which matters because forking copies just the calling thread.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    // The block runs in the child process, so the fault ends only that process and the parent
    // checks the signal.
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
    // Declared before both engines, so the folders outlive them.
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
        // Keeps the size comparison above from passing as 0 == 0.
        EXPECT_FALSE (engine.musicLibrary.userFiles.empty());
    }
    // With the copy gone, a second seeding would show up as the file coming back.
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
