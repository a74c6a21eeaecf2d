#include "engine/audio/RubberBandStretcher.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using kelvo::audio::RubberBandStretcher;

constexpr double sampleRate = 44100.0;

juce::AudioBuffer<float> sine (double frequency, int numFrames, int numChannels = 2)
{
    juce::AudioBuffer<float> buffer (numChannels, numFrames);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numFrames; ++i)
            buffer.setSample (c, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate));
    return buffer;
}

/** Frequency from the rising zero crossings of the samples, interpolated between samples. */
double measuredFrequency (const std::vector<float>& samples)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i)
    {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
        {
            const double t = (double) (i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    return crossings > 1 ? (crossings - 1) * sampleRate / (last - first) : 0.0;
}

/** Drives a stretcher the way the clip player does: seek at the start, discard the latency
    run, then 64-frame chunks with a fractional input carry. */
struct Run
{
    std::vector<float> output; // channel 0
    bool everyCallFilledItsOutput = true;
    int64_t underrun = 0;
};

/** How `stretch` drives the stretcher beyond the clip player's defaults. */
struct Driving
{
    bool pitchMayVary = true;
    bool steadyRate = false; // the rate given before every call, as the clip player gives it
    int chunk = 64; // output frames per call, as the clip player asks for them
};

Run stretch (const juce::AudioBuffer<float>& source, int64_t startFrame, double rate, double transpose, int64_t outputFrames,
             Driving driving = {})
{
    const int chunk = driving.chunk;
    RubberBandStretcher stretcher;
    stretcher.setPitchMayVary (driving.pitchMayVary);
    stretcher.configure (source.getNumChannels(), sampleRate, (int) (0.12 * sampleRate), (int) (0.03 * sampleRate));
    stretcher.setTransposeFactor (transpose);

    const int channels = source.getNumChannels();
    int64_t readPosition = startFrame;
    std::vector<const float*> in ((size_t) channels);
    auto pointAt = [&] (int64_t position)
    {
        for (int c = 0; c < channels; ++c)
            in[(size_t) c] = source.getReadPointer (c, (int) position);
        return in.data();
    };

    if (driving.steadyRate)
        stretcher.setPlaybackRate (rate);
    stretcher.seek (pointAt (readPosition), stretcher.inputLatency(), rate);
    readPosition += stretcher.inputLatency();

    const int latency = stretcher.outputLatency();
    juce::AudioBuffer<float> discard (channels, latency);
    const auto needed = (int) std::ceil (latency * rate);
    stretcher.process (pointAt (readPosition), needed, discard.getArrayOfWritePointers(), latency);
    readPosition += needed;

    Run run;
    juce::AudioBuffer<float> out (channels, chunk);
    double carry = 0.0;
    while ((int64_t) run.output.size() < outputFrames)
    {
        const double need = chunk * rate - carry;
        const auto w = (int) std::ceil (need);
        carry = w - need;

        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (out.getWritePointer (c), std::numeric_limits<float>::quiet_NaN(), chunk);
        if (driving.steadyRate)
            stretcher.setPlaybackRate (rate);
        stretcher.process (pointAt (readPosition), w, out.getArrayOfWritePointers(), chunk);
        readPosition += w;

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < chunk; ++i)
                run.everyCallFilledItsOutput = run.everyCallFilledItsOutput && std::isfinite (out.getSample (c, i));
        run.output.insert (run.output.end(), out.getReadPointer (0), out.getReadPointer (0) + chunk);
    }
    run.underrun = stretcher.underrunFrames();
    return run;
}

std::vector<float> middle (const std::vector<float>& samples, double fromFraction, double toFraction)
{
    return { samples.begin() + (long) (samples.size() * fromFraction), samples.begin() + (long) (samples.size() * toFraction) };
}

TEST (RubberBandStretcher, ReportsLatenciesAfterConfiguration)
{
    RubberBandStretcher stretcher;
    stretcher.configure (2, sampleRate, 5292, 1323);
    EXPECT_GT (stretcher.inputLatency(), 0);
    EXPECT_GT (stretcher.outputLatency(), 0);

    RubberBandStretcher noChannels;
    noChannels.configure (0, sampleRate, 5292, 1323);
    EXPECT_EQ (noChannels.inputLatency(), 0);
}

struct PitchCase
{
    double rate;
    double semitones;
    double expectedHz;
};

void PrintTo (const PitchCase& c, std::ostream* os)
{
    *os << "rate " << c.rate << ", " << c.semitones << " semitones";
}

class RubberBandPitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P (RubberBandPitch, KeepsOrShiftsThePitchOfASine)
{
    const auto [rate, semitones, expectedHz] = GetParam();
    const int length = (int) (2 * sampleRate);
    const auto source = sine (440.0, length + 40000);

    // Playing the source at this rate takes 1 / rate of its length.
    const auto outputFrames = (int64_t) (length / rate);
    const auto run = stretch (source, 0, rate, std::pow (2.0, semitones / 12.0), outputFrames);

    EXPECT_TRUE (run.everyCallFilledItsOutput);
    EXPECT_EQ (run.underrun, 0);
    EXPECT_NEAR (measuredFrequency (middle (run.output, 0.1, 0.9)), expectedHz, expectedHz * 0.02);

    const auto steady = middle (run.output, 0.2, 0.8);
    double sum = 0.0;
    for (auto s : steady)
        sum += (double) s * s;
    EXPECT_GT (std::sqrt (sum / (double) steady.size()), 0.2) << "the output is not silent or attenuated";
}

// Five times as fast, a transposition stops where the rate times the pitch factor is 5 / 8
// (0.625, about -8.1 semitones): further down Rubber Band reads past its own buffers, and its
// output turned to NaN in about one run in eight.
INSTANTIATE_TEST_SUITE_P (Stretcher, RubberBandPitch,
                          ::testing::Values (PitchCase { 1.25, 0.0, 440.0 }, PitchCase { 1.0, 12.0, 880.0 },
                                             PitchCase { 0.2, 0.0, 440.0 }, PitchCase { 5.0, 0.0, 440.0 },
                                             PitchCase { 0.8, 2.0, 440.0 * std::pow (2.0, 2.0 / 12.0) },
                                             PitchCase { 2.0, -12.0, 220.0 }, PitchCase { 5.0, -12.0, 275.0 },
                                             PitchCase { 0.2, 12.0, 880.0 }));

TEST (RubberBandStretcher, OutputAfterSeekStartsAtTheSeekPosition)
{
    // Silence, then a tone 100 ms after the seek position: after the reposition run the
    // tone must begin about 100 ms (÷ rate) into the output.
    const int seekFrame = 20000;
    const int onsetFrame = seekFrame + 4410;
    auto source = sine (440.0, 200000);
    for (int c = 0; c < 2; ++c)
        source.clear (c, 0, onsetFrame);

    for (const double rate : { 1.0, 0.5, 2.0 })
    {
        SCOPED_TRACE (rate);
        const auto run = stretch (source, seekFrame, rate, 1.0, 20000);
        size_t firstLoud = 0;
        while (firstLoud < run.output.size() && std::abs (run.output[firstLoud]) < 0.05f)
            ++firstLoud;

        const double expected = 4410.0 / rate;
        EXPECT_NEAR ((double) firstLoud, expected, 0.006 * sampleRate / rate) << "within 6 ms of the source";
    }
}
double rms (const std::vector<float>& samples)
{
    double sum = 0.0;
    for (auto s : samples)
        sum += (double) s * s;
    return std::sqrt (sum / (double) samples.size());
}

/** Two tones and decaying noise bursts, so that the stretcher has more than one partial and
    some transients to follow. */
juce::AudioBuffer<float> tonesAndBursts (int numFrames)
{
    juce::AudioBuffer<float> buffer (2, numFrames);
    juce::Random random (7);
    for (int i = 0; i < numFrames; ++i)
    {
        const double t = i / sampleRate;
        const double tones = 0.3 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * t)
                             + 0.15 * std::sin (juce::MathConstants<double>::twoPi * 659.0 * t);
        const double burst = 0.2 * std::exp (-std::fmod (t, 0.25) * 20.0);
        for (int c = 0; c < 2; ++c)
            buffer.setSample (c, i, (float) (tones + burst * (2.0 * random.nextDouble() - 1.0)));
    }
    return buffer;
}

TEST (RubberBandStretcher, WithoutPitchVariationItKeepsPitchLevelAndTimingAndStillFollowsATransposition)
{
    const int length = (int) (2 * sampleRate);
    const auto source = sine (440.0, length + 40000);

    for (const double rate : { 1.25, 0.8 })
    {
        SCOPED_TRACE (rate);
        const auto frames = (int64_t) (length / rate);
        const auto varying = stretch (source, 0, rate, 1.0, frames);
        const auto fixed = stretch (source, 0, rate, 1.0, frames, { .pitchMayVary = false });

        EXPECT_TRUE (fixed.everyCallFilledItsOutput);
        EXPECT_EQ (fixed.underrun, 0);
        EXPECT_NEAR (measuredFrequency (middle (fixed.output, 0.1, 0.9)), 440.0, 440.0 * 0.02);
        const auto steadyFixed = middle (fixed.output, 0.2, 0.8);
        const auto steadyVarying = middle (varying.output, 0.2, 0.8);
        EXPECT_NEAR (rms (steadyFixed) / rms (steadyVarying), 1.0, 0.05);

        // In phase with the stretcher that resamples: the same latency, the same output frame
        // for the same source frame.
        double product = 0.0;
        for (size_t i = 0; i < steadyFixed.size(); ++i)
            product += (double) steadyFixed[i] * steadyVarying[i];
        EXPECT_GT (product / ((double) steadyFixed.size() * rms (steadyFixed) * rms (steadyVarying)), 0.95);
    }

    // An edit that reaches a stretcher told its pitch stays put is followed all the same.
    const auto shifted = stretch (source, 0, 1.0, 2.0, length, { .pitchMayVary = false });
    EXPECT_NEAR (measuredFrequency (middle (shifted.output, 0.1, 0.9)), 880.0, 880.0 * 0.02);
}

TEST (RubberBandStretcher, AtASteadyRateTheOutputDoesNotHangOnHowTheCallsRoundTheInput)
{
    // 64 output frames at this rate take 60 or 61 input frames, 200 take 190 or 191: rates
    // taken from each call's quotient jitter with that rounding, and the output with them.
    const double rate = 120.0 / 126.0;
    const auto source = tonesAndBursts ((int) (3 * sampleRate));
    const int64_t frames = 20000;

    for (const bool pitchMayVary : { true, false })
    {
        SCOPED_TRACE (pitchMayVary);
        const auto small = stretch (source, 1000, rate, 1.0, frames, { pitchMayVary, true, 64 });
        const auto large = stretch (source, 1000, rate, 1.0, frames, { pitchMayVary, true, 200 });
        ASSERT_GE (small.output.size(), (size_t) frames);
        ASSERT_GE (large.output.size(), (size_t) frames);
        float largest = 0.0f;
        for (int64_t i = 0; i < frames; ++i)
            largest = std::max (largest, std::abs (small.output[(size_t) i] - large.output[(size_t) i]));
        EXPECT_LT (largest, 1.0e-6f);

        const auto jittering = stretch (source, 1000, rate, 1.0, frames, { pitchMayVary, false, 64 });
        float apart = 0.0f;
        for (int64_t i = 0; i < frames; ++i)
            apart = std::max (apart, std::abs (small.output[(size_t) i] - jittering.output[(size_t) i]));
        EXPECT_GT (apart, 1.0e-3f) << "the contrast: the rate of each call moves the output";
    }
}
} // namespace
