/*
 * Checks the loudness meter from its filter design up to whole-song results, using generated
 * signals whose loudness can be worked out by hand. makeSong fills a buffer from a generator, and
 * measured() runs LoudnessAnalysis over it. Tests that need control over bins or block sizes drive
 * Ebu128LoudnessMeter directly, calling prepareToPlay before processBlock. Expected values rest on
 * mean square energy, on channel weights, and on separate floors for loudness and peak.
 */
#include "engine/mir/Ebu128LoudnessMeter.h"
#include "engine/mir/LoudnessAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace kelvo::mir
{
namespace
{
    using Generator = std::function<float (int channel, int sample)>;

    LoadedAudioFileBuffer makeSong (double sampleRate, int channels, int samples, const Generator& generator)
    {
        LoadedAudioFileBuffer song;
        song.sampleRate = sampleRate;
        song.buffer.setSize (channels, samples);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                song.buffer.setSample (c, i, generator (c, i));
        return song;
    }

    /** A full-scale 997 Hz sine on the channels `active` selects, silence on the others. */
    Generator sineOn (double sampleRate, std::function<bool (int)> active, double seconds = 1.0e9)
    {
        // Captures by value, so the generator keeps its own copy of `active` and can outlive this
        // call. The default length is far longer than any song here, so the sine then never stops.
        return [=] (int channel, int sample) {
            if (! active (channel) || sample >= seconds * sampleRate)
                return 0.0f;
            return static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 997.0 * sample / sampleRate));
        };
    }

    LoudnessAnalysis measured (const LoadedAudioFileBuffer& song)
    {
        LoudnessAnalysis analysis;
        analysis.measure (song);
        return analysis;
    }
} // namespace

TEST (LoudnessMeterTests, KWeightingIsRedesignedAt44100AndStoredAt48000)
{
    struct Case
    {
        // Refers to the filter's own design constants, so the 48 kHz check below compares against
        // the very values the filter starts from.
        const SecondOrderIIRFilter::Design& design;
        SecondOrderIIRFilter::Coefficients at44100;
    };
    // Five coefficients suffice because a0 is normalised to 1. The high-pass numerator sums to
    // zero (b1 = -2 b0), which blocks 0 Hz.
    const Case cases[] {
        { SecondOrderIIRFilter::kWeightingShelf,
          { 1.5308412300503478, -2.6509799951547293, 1.169079079921587, -1.6636551132560204, 0.7125954280732254 } },
        { SecondOrderIIRFilter::kWeightingHighPass,
          { 0.9995600645425144, -1.999120129085029, 0.9995600645425144, -1.9891696736297957, 0.9891990357870394 } },
    };

    for (const auto& c : cases)
    {
        SecondOrderIIRFilter filter (c.design);
        filter.prepareToPlay (44100.0, 2);
        const auto& k = filter.getCoefficients();
        EXPECT_NEAR (k.b0, c.at44100.b0, 1.0e-12);
        EXPECT_NEAR (k.b1, c.at44100.b1, 1.0e-12);
        EXPECT_NEAR (k.b2, c.at44100.b2, 1.0e-12);
        EXPECT_NEAR (k.a1, c.at44100.a1, 1.0e-12);
        EXPECT_NEAR (k.a2, c.at44100.a2, 1.0e-12);

        // After another rate, 48 kHz gives back the stored constants exactly.
        filter.prepareToPlay (48000.0, 2);
        EXPECT_EQ (filter.getCoefficients().b0, c.design.at48kHz.b0);
        EXPECT_EQ (filter.getCoefficients().a1, c.design.at48kHz.a1);
        EXPECT_EQ (filter.getCoefficients().a2, c.design.at48kHz.a2);
    }
}

TEST (LoudnessMeterTests, BinLayoutFollowsRateAndRequestRate)
{
    struct Case
    {
        double sampleRate;
        int requestRate; // 0: as constructed
        int binCount, samplesPerBin, binsIn400ms;
    };
    // Bins per second is the request rate, raised in tens until it divides the sample rate. At
    // 22050 Hz that is 150: 22050 / 150 = 147 samples per bin, 3 * 150 = 450 bins in 3 s and 0.4 *
    // 150 = 60 in 400 ms. The last row shows the constructed state, 20 bins per second.
    const Case cases[] {
        { 44100.0, 100, 300, 441, 40 },
        { 48000.0, 100, 300, 480, 40 },
        { 22050.0, 100, 450, 147, 60 }, // 100 … 140 do not divide 22050
        { 44100.0, 95, 300, 441, 40 },  // rounded up to a multiple of 10
        { 44100.0, 0, 60, 2205, 8 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, request rate " << c.requestRate);
        Ebu128LoudnessMeter meter;
        if (c.requestRate > 0)
            meter.prepareToPlay (c.sampleRate, 2, 2048, c.requestRate);
        EXPECT_EQ (meter.getBinCount(), c.binCount);
        EXPECT_EQ (meter.getSamplesPerBin(), c.samplesPerBin);
        // Whole bins have to fill the window exactly: 300 * 441 = 132300 samples, which is 3 s at
        // 44.1 kHz.
        EXPECT_EQ (meter.getSamplesIn3s(), c.binCount * c.samplesPerBin);
        EXPECT_EQ (meter.getBinsIn400ms(), c.binsIn400ms);
        EXPECT_EQ (meter.getSamplesIn400ms(), c.binsIn400ms * c.samplesPerBin);
    }
    Ebu128LoudnessMeter meter;
    meter.prepareToPlay (44100.0, 2, 2048, 100);
    EXPECT_EQ (meter.getSamplesIn400ms(), 17640);
}

TEST (LoudnessMeterTests, FullScaleSineReadsZeroLufsOnTwoChannels)
{
    struct Case
    {
        double sampleRate;
        int channels;
        std::function<bool (int)> active;
        float expected;
    };
    const auto all = [] (int) { return true; };
    // A full-scale sine has a mean square of 0.5, or -3.01 dB. Channel energies add, so two
    // channels reach 1.0 and read 0. K-weighting's gain near 1 kHz is cancelled by the constant
    // offset in the loudness formula.
    const Case cases[] {
        { 44100.0, 2, all, 0.0f },
        { 48000.0, 2, all, 0.0f },
        { 44100.0, 2, [] (int c) { return c == 0; }, -3.01f },
        { 44100.0, 1, all, -3.01f },
        // The fourth and fifth channel weigh 1.41: -3.01 + 10 log10 (1.41).
        { 44100.0, 5, [] (int c) { return c == 2; }, -3.01f },
        { 44100.0, 5, [] (int c) { return c == 3; }, -1.52f },
        { 44100.0, 6, [] (int c) { return c == 4; }, -1.52f },
        { 44100.0, 6, [] (int c) { return c == 5; }, -3.01f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, " << c.channels << " channels, expected " << c.expected);
        // Five seconds, so that the 3 s window fills completely with the steady tone.
        const auto result = measured (makeSong (c.sampleRate, c.channels, (int) (5 * c.sampleRate), sineOn (c.sampleRate, c.active)));
        EXPECT_NEAR (result.maxSLUFS, c.expected, 0.01f);
        EXPECT_NEAR (result.maxMLUFS, c.expected, 0.01f);
        // The tolerance is needed because samples may fall just beside the sine's crest.
        EXPECT_NEAR (result.maxPeakdB, 0.0f, 0.01f);
    }

    Ebu128LoudnessMeter meter;
    meter.prepareToPlay (44100.0, 6, 2048, 100);
    // The weight goes by channel index: the fourth and fifth count 1.41 and the sixth counts 1.0
    // again.
    EXPECT_EQ (meter.getChannelWeights(), (std::vector<double> { 1.0, 1.0, 1.0, 1.41, 1.41, 1.0 }));
}

TEST (LoudnessMeterTests, WindowsAreThreeSecondsAndFourHundredMilliseconds)
{
    // One second of full-scale sine, then silence: the 400 ms window sees it whole, the 3 s
    // window a third of it.
    const auto result = measured (makeSong (44100.0, 2, 6 * 44100, sineOn (44100.0, [] (int) { return true; }, 1.0)));
    EXPECT_NEAR (result.maxMLUFS, 0.0f, 0.01f);
    // A third of the energy is 10 log10 (1/3) = -4.77 dB. The silent part counts towards the mean.
    EXPECT_NEAR (result.maxSLUFS, -4.77f, 0.01f);
}

TEST (LoudnessMeterTests, BinsCarryAcrossBlocksOfAnySize)
{
    // The slow second sine varies the level and the channels differ in gain, so bins put together
    // wrongly would change the maxima.
    const auto song = makeSong (44100.0, 2, 4 * 44100, [] (int c, int i) {
        return static_cast<float> ((0.3 + 0.2 * c) * std::sin (0.05 * i) * std::sin (0.0001 * i));
    });
    const auto inSongBlocks = measured (song);

    Ebu128LoudnessMeter meter;
    meter.prepareToPlay (44100.0, 2, 2048, 100);
    // 441 is exactly one bin, 1 and 440 make one together, 4410 spans ten, and 1000, 7 and 2048
    // end inside a bin.
    const int sizes[] { 441, 1, 440, 1000, 7, 4410, 2048 };
    int start = 0;
    for (int k = 0; start < song.buffer.getNumSamples(); ++k)
    {
        meter.processBlock (song.buffer, start, sizes[k % std::size (sizes)]);
        start += sizes[k % std::size (sizes)];
    }

    // Rules out both measurements agreeing merely because they sit at the floor.
    EXPECT_GT (inSongBlocks.maxSLUFS, -20.0f);
    EXPECT_NEAR (meter.maxShortTermLoudness(), inSongBlocks.maxSLUFS, 1.0e-4f);
    EXPECT_NEAR (meter.maxMomentaryLoudness(), inSongBlocks.maxMLUFS, 1.0e-4f);
}

TEST (LoudnessMeterTests, ABinCompletesExactlyWhenItsLastSampleArrives)
{
    const auto song = makeSong (44100.0, 2, 441, sineOn (44100.0, [] (int) { return true; }));
    Ebu128LoudnessMeter meter;
    meter.prepareToPlay (44100.0, 2, 2048, 100);

    meter.processBlock (song.buffer, 0, 440);
    EXPECT_EQ (meter.getMomentaryLoudness(), Ebu128LoudnessMeter::minimalReturnValue);
    meter.processBlock (song.buffer, 440, 1);
    // One full bin among 40 silent ones is about 10 log10 (1/40) = -16 dB, so -30 leaves room for
    // the filters settling.
    EXPECT_GT (meter.getMomentaryLoudness(), -30.0f);
    EXPECT_EQ (meter.maxMomentaryLoudness(), meter.getMomentaryLoudness());
}

TEST (LoudnessMeterTests, SongsWithoutACompletedBinOrEnergyKeepTheFloors)
{
    struct Case
    {
        const char* name;
        int channels, samples;
        float value;
        float loudness, peak;
    };
    // 440 samples are one short of a bin, so loudness keeps its floor while the peak is still
    // read: 20 log10 (0.5) = -6.0206. A peak of 1e-6 would be -120 dB and is held at -100, and -1
    // reads 0 dB because the sign is ignored.
    const Case cases[] {
        { "silence", 2, 5 * 44100, 0.0f, -300.0f, -100.0f },
        { "no samples", 2, 0, 0.0f, -300.0f, -100.0f },
        { "no channels", 0, 0, 0.0f, -300.0f, -100.0f },
        { "less than one bin", 2, 440, 0.5f, -300.0f, -6.0206f },
        { "peak of 1e-6", 2, 440, 1.0e-6f, -300.0f, -100.0f },
        { "peak of 1", 1, 440, -1.0f, -300.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto result = measured (makeSong (44100.0, c.channels, c.samples, [&] (int, int) { return c.value; }));
        EXPECT_EQ (result.maxSLUFS, c.loudness);
        EXPECT_EQ (result.maxMLUFS, c.loudness);
        EXPECT_NEAR (result.maxPeakdB, c.peak, 1.0e-4f);
    }
    // Before any measurement the peak is -300, which tells it apart from a measured silence at
    // -100.
    EXPECT_EQ (LoudnessAnalysis().maxPeakdB, -300.0f);
}

TEST (LoudnessMeterTests, NonFiniteSamplesAreMeasuredAsSilence)
{
    const auto sine = sineOn (44100.0, [] (int) { return true; });
    // Zeroes sample 100 of the first channel and 101 of the second, the same places that receive
    // the bad values below. The results can then be compared for exact equality.
    const auto clean = makeSong (44100.0, 2, 5 * 44100, [&] (int c, int i) { return i == 100 + c ? 0.0f : sine (c, i); });
    const float bad[] { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN() };

    const auto expected = measured (clean);
    for (const float value : bad)
    {
        SCOPED_TRACE (value);
        auto song = clean;
        song.buffer.setSample (0, 100, value);
        song.buffer.setSample (1, 101, value);
        const auto result = measured (song);
        EXPECT_EQ (result.maxSLUFS, expected.maxSLUFS);
        EXPECT_EQ (result.maxMLUFS, expected.maxMLUFS);
        EXPECT_EQ (result.maxPeakdB, expected.maxPeakdB);
        EXPECT_TRUE (std::isfinite (result.maxPeakdB));
    }
    // Shows that the reference itself is a real reading, not a floor, and that two zeroed samples
    // hardly move it.
    EXPECT_NEAR (expected.maxSLUFS, 0.0f, 0.01f);
}
} // namespace kelvo::mir
