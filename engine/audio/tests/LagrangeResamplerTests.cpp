/*
 * Checks the resampler three ways: against JUCE's Lagrange interpolator on noise, against a cubic
 * whose exact values are known, and on input that runs out early. In each case the samples kept
 * between calls decide the result, so the tests either reset that history or load it before
 * processing.
 */
#include "engine/audio/LagrangeResampler.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace
{
using kelvo::audio::LagrangeResampler;

TEST (LagrangeResampler, MatchesJuceLagrangeInterpolatorSampleForSample)
{
    juce::Random random (42);
    std::vector<float> input (20000);
    for (auto& s : input)
        s = random.nextFloat() * 2.0f - 1.0f;

    LagrangeResampler ours;
    ours.reset();
    juce::Interpolators::Lagrange theirs;

    size_t read = 0;
    // Both resamplers live across the loop, so each ratio starts from the history and fractional
    // position the previous one left.
    for (const double ratio : { 1.0, 1.25, 0.2, 5.0, 48000.0 / 44100.0, 0.73 })
    {
        SCOPED_TRACE (ratio);
        const int numOut = 300;
        const int available = (int) std::ceil (numOut * ratio);
        std::vector<float> a ((size_t) numOut), b ((size_t) numOut);

        const int usedOurs = ours.process (ratio, input.data() + read, a.data(), numOut, available);
        const int usedTheirs = theirs.process (ratio, input.data() + read, b.data(), numOut, available, 0);
        ASSERT_EQ (usedOurs, usedTheirs);
        for (int i = 0; i < numOut; ++i)
            ASSERT_FLOAT_EQ (a[(size_t) i], b[(size_t) i]) << "sample " << i;
        // Equal consumption, asserted above, keeps one offset valid for both; all six passes
        // together use under 3000 of the 20000 samples.
        read += (size_t) usedOurs;
    }
}

TEST (LagrangeResampler, LoadedHistoryPutsTheNextOutputAtTheLoadedPosition)
{
    // A cubic is reproduced exactly by a five-point Lagrange polynomial.
    auto cubic = [] (double x) { return (float) (0.001 * x * x * x - 0.02 * x * x + 0.3 * x - 1.0); };
    const float around[] = { cubic (8), cubic (9), cubic (10), cubic (11), cubic (12) };

    for (const double fraction : { 0.0, 0.25, 0.5, 0.9 })
    {
        LagrangeResampler r;
        // The middle sample is the origin: fraction 0.25 puts the outputs at 10.25 and 11.25.
        r.load (around, fraction);
        const float next[] = { cubic (13), cubic (14) };
        float out[2];
        r.process (1.0, next, out, 2, 2);
        EXPECT_NEAR (out[0], cubic (10 + fraction), 1e-5) << fraction;
        EXPECT_NEAR (out[1], cubic (11 + fraction), 1e-5) << fraction;
    }
}

TEST (LagrangeResampler, PushesSilenceOnceTheInputIsUsedUp)
{
    LagrangeResampler r;
    r.reset();
    const float ones[] = { 1.0f, 1.0f, 1.0f };
    float out[12];
    const int used = r.process (1.0, ones, out, 12, 3);
    // The count covers real input only, not the silence pushed for the remaining outputs.
    EXPECT_EQ (used, 3);
    // By the twelfth output, zeros have displaced all three ones from the five-point history.
    EXPECT_FLOAT_EQ (out[11], 0.0f);
}
} // namespace
