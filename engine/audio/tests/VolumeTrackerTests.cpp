/*
 * Checks how VolumeTracker measures, holds and decays levels, against a millisecond clock that the
 * tests move by hand. Each tracker gets fakeClock and is fed blocks of one repeated value, whose
 * peak and RMS are equal, so the expected decibels can be worked out on paper. The tests share
 * fakeNow, so one that depends on elapsed time sets it before it builds its tracker.
 */
#include "engine/audio/VolumeTracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using kelvo::audio::VolumeTracker;

uint32_t fakeNow = 0;
uint32_t fakeClock() noexcept { return fakeNow; }

std::vector<float> constant (float value, int n = 512) { return std::vector<float> ((size_t) n, value); }

// The inverse of 20 * log10 (gain): -6 dB gives a gain of about 0.501, and 0 dB gives 1.
float dbToGain (float db) { return std::pow (10.0f, db / 20.0f); }

struct LevelCase
{
    const char* name;
    float sample;
    float expectedPeakDb;
    float expectedRmsDb;
    bool expectClipped;
};

class VolumeTrackerLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P (VolumeTrackerLevels, MeasuresOneBlock)
{
    const auto& c = GetParam();
    fakeNow = 1000;
    VolumeTracker tracker (-60.0f, 0.02f, fakeClock);
    const auto block = constant (c.sample);
    tracker.processBuffer (block.data(), (int) block.size());

    EXPECT_NEAR (tracker.peakLevelDb(), c.expectedPeakDb, 1e-4);
    EXPECT_NEAR (tracker.rmsLevelDb(), c.expectedRmsDb, 1e-4);
    EXPECT_NEAR (tracker.maxPeakDb(), c.expectedPeakDb, 1e-4);
    EXPECT_EQ (tracker.wasClipping(), c.expectClipped);
}

// A sample of 1e-5 is -100 dB and must read as the -60 dB floor. Exactly 1.0 of either sign is 0
// dB and not yet clipping, while 1.01, about 0.086 dB, is, and its level is reported above 0 dB.
INSTANTIATE_TEST_SUITE_P (VolumeTracker, VolumeTrackerLevels,
                          ::testing::Values (LevelCase { "silence", 0.0f, -60.0f, -60.0f, false },
                                             LevelCase { "belowFloor", 1e-5f, -60.0f, -60.0f, false },
                                             LevelCase { "fullScale", 1.0f, 0.0f, 0.0f, false },
                                             LevelCase { "negativeFullScale", -1.0f, 0.0f, 0.0f, false },
                                             LevelCase { "overFullScale", 1.01f, 20.0f * std::log10 (1.01f),
                                                         20.0f * std::log10 (1.01f), true }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (VolumeTracker, HeldLevelFallsAtTheDecayRate)
{
    fakeNow = 5000;
    VolumeTracker tracker (-60.0f, 0.02f, fakeClock);
    const auto loud = constant (dbToGain (-6.0f));
    tracker.processBuffer (loud.data(), (int) loud.size());

    // 500 ms at 0.02 dB per ms is a fall of 10 dB, from -6 to -16.
    fakeNow += 500;
    EXPECT_NEAR (tracker.peakLevelDb(), -16.0f, 1e-3);

    // A quieter block than the decayed level is not held; a louder one is, from now.
    const auto quiet = constant (dbToGain (-30.0f));
    tracker.processBuffer (quiet.data(), (int) quiet.size());
    EXPECT_NEAR (tracker.peakLevelDb(), -16.0f, 1e-3);

    const auto louder = constant (dbToGain (-10.0f));
    tracker.processBuffer (louder.data(), (int) louder.size());
    EXPECT_NEAR (tracker.peakLevelDb(), -10.0f, 1e-3);
    // The maximum neither decays nor follows the newly held -10 dB; it stays at the loudest block
    // so far.
    EXPECT_NEAR (tracker.maxPeakDb(), -6.0f, 1e-3);

    // No floor on the displayed value: a meter nobody feeds keeps falling.
    fakeNow += 10000;
    // 10000 ms at 0.02 dB per ms takes 200 dB off the held -10 dB.
    EXPECT_NEAR (tracker.peakLevelDb(), -210.0f, 1e-2);
}

TEST (VolumeTracker, CounterWrapDecaysByTheTrueElapsedTime)
{
    fakeNow = 0xFFFFFF00u; // 256 ms before the 32-bit counter wraps
    VolumeTracker tracker (-60.0f, 0.02f, fakeClock);
    const auto block = constant (dbToGain (-6.0f));
    tracker.processBuffer (block.data(), (int) block.size());

    // 256 ms up to the wrap and 244 after it: the unsigned difference of the two readings is 500,
    // though the later one is the smaller number.
    fakeNow = 244; // 500 ms later, after the wrap
    EXPECT_NEAR (tracker.peakLevelDb(), -16.0f, 1e-3);

    const auto quiet = constant (dbToGain (-20.0f));
    tracker.processBuffer (quiet.data(), (int) quiet.size());
    EXPECT_NEAR (tracker.peakLevelDb(), -16.0f, 1e-3) << "the wrap must not make a quieter block look louder";
}

TEST (VolumeTracker, ClearClippingReportsAndResetsTheFlag)
{
    VolumeTracker tracker (-60.0f, 0.02f, fakeClock);
    const auto hot = constant (1.5f);
    tracker.processBuffer (hot.data(), (int) hot.size());
    // The call returns the flag as it was before the reset, so the second call returns false.
    EXPECT_TRUE (tracker.clearClipping());
    EXPECT_FALSE (tracker.wasClipping());
    EXPECT_FALSE (tracker.clearClipping());
}
} // namespace
