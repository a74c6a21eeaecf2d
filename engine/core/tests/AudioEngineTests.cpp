#include "engine/core/AudioEngine.h"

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
