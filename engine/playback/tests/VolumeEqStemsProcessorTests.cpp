/*
 * Checks the gain, timing and channel handling of the volume, EQ and stems processors on rendered
 * buffers. Values set before start() apply from the first sample, while a later set() on the
 * volume or stems processor starts a ramp, so the order of these calls decides what a test
 * measures. Constant input of 1 makes the output equal to the gain, and noise or sines serve where
 * the signal itself matters. Two tests work without a fixture to show that a processor with no
 * bound state gives silence.
 */
#include "engine/playback/tests/EffectProcessorHarness.h"

#include "engine/mix/EffectSpecs.h"
#include "engine/mix/KindState.h"
#include "engine/playback/EQProcessor.h"
#include "engine/playback/StemsProcessor.h"
#include "engine/playback/VolumeProcessor.h"

#include <gtest/gtest.h>

namespace kelvo::effect
{
namespace
{
using namespace testing;

TEST (VolumeProcessor, AConstantHalfHalvesEverySample)
{
    ProcessorFixture<VolumeState> fixture;
    fixture.set (volume::level(), 0.5f);
    fixture.start();

    const auto input = makeNoise (2, 3000);
    auto buffer = input;
    fixture.render (buffer);

    // Halving a float of ordinary size is exact, so the comparison needs no tolerance.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i) * 0.5f) << "channel " << c << ", sample " << i;
}

TEST (VolumeProcessor, AChangeRampsLinearlyOverTwentyMilliseconds)
{
    struct Case { double sampleRate; int rampSamples; };
    // The expected ramp is one sample shorter than 20 ms: 44100 * 0.02 is 882, and the ramp takes
    // 881.
    for (const auto& c : { Case { 44100.0, 881 }, Case { 48000.0, 959 }, Case { 96000.0, 1919 } })
    {
        SCOPED_TRACE (c.sampleRate);
        ProcessorFixture<VolumeState> fixture (c.sampleRate, 2, 4096);
        fixture.set (volume::level(), 0.5f);
        fixture.start();

        auto buffer = makeConstant (2, 4096, 1.0f);
        fixture.render (buffer);
        EXPECT_EQ (buffer.getSample (1, 4095), 0.5f);

        // The processor is already running at 0.5, so this change ramps. The 4096 samples hold
        // even the longest ramp of 1919 and a settled stretch after it.
        fixture.set (volume::level(), 1.0f);
        buffer = makeConstant (2, 4096, 1.0f);
        fixture.render (buffer);

        // The first sample already moves: at 44100 Hz, i = 0 gives 0.5 + 0.5 / 881, about 0.5006,
        // and i = 880 reaches 1.
        for (int i = 0; i < c.rampSamples; ++i)
            ASSERT_NEAR (buffer.getSample (0, i), 0.5f + 0.5f * static_cast<float> (i + 1) / static_cast<float> (c.rampSamples), 5.0e-5f)
                << "sample " << i;
        // This is the last sample but one of the ramp, at about 0.9994 for 881 samples. The
        // tolerance above would not notice a ramp that ended slightly early.
        EXPECT_LT (buffer.getSample (0, c.rampSamples - 2), 1.0f) << "the ramp is not shorter";
        for (int i = c.rampSamples; i < 4096; ++i)
            ASSERT_EQ (buffer.getSample (1, i), 1.0f) << "sample " << i;
    }
}

TEST (VolumeProcessor, ATargetWithinFloatPrecisionStartsNoRamp)
{
    ProcessorFixture<VolumeState> fixture;
    fixture.set (volume::level(), 0.5f);
    fixture.start();
    // The next float above 0.5 differs by about 0.00000006. The exact comparison below requires
    // the old gain to stay in use.
    fixture.set (volume::level(), std::nextafter (0.5f, 1.0f));

    const auto input = makeNoise (2, 1024);
    auto buffer = input;
    fixture.render (buffer);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        ASSERT_EQ (buffer.getSample (0, i), input.getSample (0, i) * 0.5f);
}

TEST (VolumeProcessor, AFreshUnboundProcessorSilences)
{
    VolumeProcessor processor;
    BlockRenderer renderer (44100.0, 512);
    // The spec comes from the renderer, so both work with the same sample rate.
    processor.prepare (renderer.specFor (2));
    VolumeState state (nullptr); // passed along, never bound

    auto buffer = makeNoise (2, 2048);
    renderer.render (buffer, processor, state);
    // The input is noise, so a zero peak shows that the gain starts at 0 and not at 1 until a
    // state is bound.
    EXPECT_EQ (peak (buffer), 0.0f);
}

TEST (VolumeProcessor, StoredPointsOutsideTheScaleNeverRaiseTheGain)
{
    // A damaged file may hold automation values above 1 or below 0.
    ProcessorFixture<VolumeState> fixture;
    // The gain is held above the scale until beat 2, then falls below it by beat 4, so one render
    // meets both limits.
    storePoints (fixture.state, 0, { { 0.0, 1.7 }, { 2.0, 1.7 }, { 4.0, -0.3 } });
    fixture.start();

    const auto numSamples = static_cast<int> (3.0 * 44100.0); // 6 beats at 120 BPM
    auto buffer = makeConstant (2, numSamples, 1.0f);
    fixture.render (buffer);
    EXPECT_LE (peak (buffer), 1.0f);
    EXPECT_EQ (buffer.getSample (0, 100), 1.0f);
    // Beat 4 is sample 88200, so the last sample lies well after the final point. A gain of -0.3
    // would invert the signal; exactly 0 is required.
    EXPECT_EQ (buffer.getSample (0, numSamples - 1), 0.0f);
}

//==============================================================================
struct EQFixture : ProcessorFixture<EQState>
{
    explicit EQFixture (double sampleRate = 44100.0) : ProcessorFixture<EQState> (sampleRate) {}

    float gainAt (double frequency)
    {
        // Starting again on each call lets one fixture be measured at several frequencies with the
        // settings made before.
        start();
        return gainIndB ([this] (auto& buffer) { render (buffer); }, frequency, renderer.sampleRate);
    }
};

TEST (EQProcessor, AllBandsAtTheCentrePassTheSignal)
{
    EQFixture fixture;
    fixture.start();
    const auto input = makeNoise (2, 8192);
    auto buffer = input;
    fixture.render (buffer);
    EXPECT_LE (maxDifference (buffer, input), 1.0e-6f);
}

TEST (EQProcessor, MidBoostRaisesTheMiddleBandOnly)
{
    for (auto sampleRate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (sampleRate);
        EQFixture fixture (sampleRate);
        // set() takes decibels here, while stored automation points use the normalised scale from
        // 0 to 1.
        fixture.set (eq::mids(), 6.0f); // normalised 1
        EXPECT_NEAR (fixture.gainAt (700.0), 5.45f, 0.2f);
        EXPECT_NEAR (fixture.gainAt (30.0), 0.0f, 0.2f);
        EXPECT_NEAR (fixture.gainAt (15000.0), 0.0f, 0.2f);
    }
}

TEST (EQProcessor, LowCutTakesOutTheBass)
{
    EQFixture fixture;
    fixture.set (eq::lows(), -60.0f); // normalised 0
    // -55 dB is a factor of about 0.0018, so the bass is all but gone, while 10 kHz may move by
    // half a decibel at most.
    EXPECT_LT (fixture.gainAt (30.0), -55.0f);
    EXPECT_NEAR (fixture.gainAt (10000.0), 0.0f, 0.5f);
}

TEST (EQProcessor, HighCutTakesOutTheTreble)
{
    EQFixture fixture;
    fixture.set (eq::highs(), -60.0f);
    EXPECT_LT (fixture.gainAt (15000.0), -50.0f);
    EXPECT_NEAR (fixture.gainAt (50.0), 0.0f, 0.5f);
}

TEST (EQProcessor, ProcessesTwoChannelsAndLeavesFurtherOnesUntouched)
{
    EQFixture fixture;
    fixture.set (eq::lows(), -60.0f);
    fixture.start();

    const auto input = makeSine (4, 4410, 30.0, 44100.0);
    auto buffer = input;
    fixture.render (buffer);
    // The second half is measured, after the filter has had 0.05 s to settle on the 30 Hz tone.
    EXPECT_LT (rms (buffer, 1, 2205, 2205), 0.01f);
    for (int c = 2; c < 4; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i));
}

TEST (EQProcessor, ASweepOfEveryBandStaysFiniteAndBounded)
{
    for (auto sampleRate : { 22050.0, 32000.0, 44100.0, 96000.0 })
    {
        SCOPED_TRACE (sampleRate);
        EQFixture fixture (sampleRate);
        // The band number serves as the automation index, so all three bands move together between
        // the ends of their scales.
        for (size_t band = 0; band < 3; ++band)
            storePoints (fixture.state, band, { { 0.0, 0.0 }, { 1.0, 1.0 }, { 2.0, 0.0 }, { 3.0, 0.5 } });
        fixture.start();
        // Two seconds are 4 beats at 120 BPM, enough to pass the last point at beat 3.
        auto buffer = makeNoise (2, static_cast<int> (sampleRate * 2.0));
        fixture.render (buffer);
        EXPECT_TRUE (allFinite (buffer));
        EXPECT_LT (peak (buffer), 4.0f);
    }
}

//==============================================================================
TEST (StemsProcessor, EightChannelsOfTwoScaleByGroup)
{
    // The 2 is the channel count of one stem, so the four stems fill a block of eight channels.
    ProcessorFixture<StemsState> fixture (44100.0, 2);
    fixture.set (stems::bass(), 0.1f);
    fixture.set (stems::drums(), 0.2f);
    fixture.set (stems::vocals(), 0.3f);
    fixture.set (stems::other(), 0.4f);
    fixture.start();

    auto buffer = makeConstant (8, 1024, 1.0f);
    fixture.render (buffer);

    // The channel pairs follow the order bass, drums, vocals, other. Distinct gains reveal a
    // swapped pair.
    const float expected[] = { 0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0.4f, 0.4f };
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ (buffer.getSample (c, 1023), expected[c]) << "channel " << c;
}

TEST (StemsProcessor, RampsEachGroupOnItsOwnAndScalesOnlyTheGroupsTheBlockHolds)
{
    ProcessorFixture<StemsState> fixture (44100.0, 2);
    fixture.start(); // all at 1
    fixture.set (stems::vocals(), 0.0f);

    // A block that holds only part of the stems (5 channels of groups of 2).
    auto buffer = makeConstant (5, 2048, 1.0f);
    // Channel 4 is the first of the vocals pair. Its partner and the last stem are absent, so the
    // processor must stop at the channels the block has.
    fixture.render (buffer);
    for (int c : { 0, 1, 2, 3 })
        EXPECT_EQ (buffer.getSample (c, 2047), 1.0f) << "channel " << c;
    // Sample 440 is about halfway through a 20 ms ramp of 882 samples, so the gain must lie
    // strictly between 1 and 0.
    EXPECT_LT (buffer.getSample (4, 440), 1.0f) << "vocals ramp";
    EXPECT_GT (buffer.getSample (4, 440), 0.0f);
    EXPECT_EQ (buffer.getSample (4, 2047), 0.0f);
}

TEST (StemsProcessor, AFreshUnboundProcessorSilences)
{
    StemsProcessor processor;
    StemsState state (nullptr);
    BlockRenderer renderer (48000.0, 256);
    processor.prepare (renderer.specFor (2));
    // Eight channels cover all four stems, so a single group starting at full level would show in
    // the peak.
    auto buffer = makeNoise (8, 1024);
    renderer.render (buffer, processor, state);
    EXPECT_EQ (peak (buffer), 0.0f);
}
} // namespace
} // namespace kelvo::effect
