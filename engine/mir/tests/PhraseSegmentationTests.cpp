/*
 * Tests how a song is cut into phrases and how its energy curve is computed, on synthetic noise
 * and sines whose right answers are known. noiseRows makes feature rows whose spread jumps at
 * chosen frames, and Segmenter keeps these rows and an energy curve together with the
 * PhraseSegmentation built from them. Some tests run findBoundaries as a whole, others set
 * boundaries, change points or parameterCount by hand to reach a single stage. Boundaries are
 * frame numbers at 100 frames per second, and computeSegments needs them in place before it is
 * called.
 */
#include "engine/mir/EnergyFeatures.h"
#include "engine/mir/PhraseSegmentation.h"
#include "engine/mir/PreprocessingChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>

using namespace kelvo::mir;

namespace
{
/** D rows of N frames of Gaussian noise whose spread changes to `spreads[i]` at frame
    `starts[i]`. */
FeatureRows noiseRows (int rows, int frames, const std::vector<int>& starts, const std::vector<float>& spreads,
                       unsigned seed = 7)
{
    std::mt19937 random (seed);
    std::normal_distribution<float> normal;
    // The outer index is the row and the inner one the frame, yet the noise is drawn frame by
    // frame across all rows.
    FeatureRows matrix (static_cast<size_t> (rows), std::vector<float> (static_cast<size_t> (frames)));
    for (int t = 0; t < frames; ++t)
    {
        size_t level = 0;
        // Finds the last start not after t: with starts { 0, 2000 } frame 1999 is level 0 and
        // frame 2000 is level 1. `spreads` needs one entry for each start.
        while (level + 1 < starts.size() && t >= starts[level + 1])
            ++level;
        for (auto& row : matrix)
            row[static_cast<size_t> (t)] = 1.0f + spreads[level] * normal (random);
    }
    return matrix;
}

struct Segmenter
{
    // The arguments are moved into the members, so the segmentation has to be built from the
    // members and not from the emptied parameters.
    explicit Segmenter (FeatureRows rows, std::vector<float> curve = {})
        : features (std::move (rows)), energy (std::move (curve)), segmentation (energy, features, 100.0)
    {
    }

    // Members are initialised in the order of declaration, so the rows and the curve must stay
    // ahead of the segmentation that is built from them.
    FeatureRows features;
    std::vector<float> energy;
    PhraseSegmentation segmentation;
};
} // namespace

TEST (PhraseBoundaries, FindsTheOneChangeOfTwoNoiseLevels)
{
    Segmenter two (noiseRows (8, 4000, { 0, 2000 }, { 0.1f, 1.0f }));
    two.segmentation.findBoundaries();
    ASSERT_EQ (two.segmentation.boundaries.size(), 3u);
    EXPECT_EQ (two.segmentation.boundaries.front(), 0.0f);
    // Noise blurs the exact place of a change, so half a second either way is accepted; the two
    // ends are exact.
    EXPECT_NEAR (two.segmentation.boundaries[1], 2000.0f, 50.0f);
    EXPECT_EQ (two.segmentation.boundaries.back(), 3999.0f);
    // Two parameters for each of the 8 rows. Tests that skip findBoundaries set this value
    // themselves.
    EXPECT_EQ (two.segmentation.parameterCount, 16.0f);

    Segmenter uniform (noiseRows (8, 4000, { 0 }, { 0.5f }));
    uniform.segmentation.findBoundaries();
    // Without a change only the first and the last frame remain, which make one segment.
    EXPECT_EQ (uniform.segmentation.boundaries, (std::vector<float> { 0.0f, 3999.0f }));
}

TEST (PhraseBoundaries, FindsEveryChangeWhileTheSearchWindowsGrowAndRestart)
{
    // Changes 30 s apart: each window grows past one and the next search starts behind it.
    Segmenter song (noiseRows (8, 12000, { 0, 3000, 6000, 9000 }, { 0.1f, 1.0f, 0.3f, 1.0f }));
    song.segmentation.findBoundaries();
    const auto& b = song.segmentation.boundaries;
    // Fatal on a wrong count, since the loop and back() rely on five entries.
    ASSERT_EQ (b.size(), 5u);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_NEAR (b[i], 3000.0f * static_cast<float> (i), 50.0f) << i;
    EXPECT_EQ (b.back(), 11999.0f);
}

TEST (PhraseBoundaries, ShortSongsAreOneSegment)
{
    // Even no frames at all must give one segment. The last boundary is then 0, where frames - 1
    // would be negative.
    for (const int frames : { 0, 1, 2, 9 })
    {
        Segmenter song (noiseRows (4, frames, { 0 }, { 1.0f }), std::vector<float> (static_cast<size_t> (frames), 1.0f));
        song.segmentation.findBoundaries();
        const auto segments = song.segmentation.computeSegments();
        ASSERT_EQ (segments.size(), 1u) << frames;
        EXPECT_EQ (song.segmentation.boundaries.back(), static_cast<float> (std::max (0, frames - 1))) << frames;
        EXPECT_EQ (segments[0].energyClass, 0) << frames;
        // One frame gives no frames to average: energy 0, never a NaN.
        EXPECT_EQ (segments[0].energy, frames < 2 ? 0.0f : 1.0f) << frames;
        EXPECT_EQ (segments[0].startSeconds, 0.0);
    }
}

TEST (PhraseBoundaries, SpacingJoinsShortSegmentsToTheirShorterNeighbour)
{
    struct Case
    {
        std::vector<float> before, after;
    };
    // In { 0, 100, 300, 305, 700, 1000 } the segment from 300 to 305 is too short. Its neighbours
    // are 200 and 395 frames long, so it joins the preceding one and 300 goes. With 400 in place
    // of 700 the following one has only 95 frames, so 305 goes. The first and the last boundary
    // are never removed: in the fifth case 995 goes, not 1000, and with only two boundaries there
    // is nothing to join.
    const std::vector<Case> cases {
        { { 0, 5, 400, 1000 }, { 0, 400, 1000 } },                              // too close to the start
        { { 0, 100, 300, 305, 700, 1000 }, { 0, 100, 305, 700, 1000 } },        // into the shorter preceding
        { { 0, 100, 300, 305, 505, 1000 }, { 0, 100, 305, 505, 1000 } },        // a tie: into the preceding
        { { 0, 100, 300, 305, 400, 1000 }, { 0, 100, 300, 400, 1000 } },        // into the shorter following
        { { 0, 500, 995, 1000 }, { 0, 500, 1000 } },                            // a short last segment
        { { 0, 5 }, { 0, 5 } },                                                  // two boundaries stay
    };
    for (const auto& c : cases)
    {
        Segmenter song ({});
        song.segmentation.boundaries = c.before;
        song.segmentation.enforceSpacing();
        EXPECT_EQ (song.segmentation.boundaries, c.after) << c.before.size() << " boundaries, second " << c.before[1];
    }
}

TEST (PhraseBoundaries, MergingJoinsTheSegmentsOfAChangeTheWholeStretchDoesNotBearOut)
{
    // A wider spread over frames 600 ... 999 and the first spread again after it. In the
    // first 10 s window the change at 6 s is worth its penalty; over 0 ... 1599, which the
    // merge weighs, it is only when the spread differs enough.
    struct Case
    {
        const char* what;
        float spread;
        size_t boundaries;
    };
    const Case cases[] {
        { "a small change is merged away", 1.58f, 2 },
        { "a large one is kept", 2.0f, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Segmenter song (noiseRows (8, 1600, { 0, 600, 1000 }, { 1.0f, c.spread, 1.0f }));
        song.segmentation.findBoundaries();
        // The first pass finds the change either way.
        ASSERT_EQ (song.segmentation.changePoints.size(), 1u);
        EXPECT_NEAR (song.segmentation.changePoints[0], 600.0f, 50.0f);
        const auto& b = song.segmentation.boundaries;
        ASSERT_EQ (b.size(), c.boundaries);
        EXPECT_EQ (b.front(), 0.0f);
        EXPECT_EQ (b.back(), 1599.0f);
        if (b.size() == 3)
        {
            // The merge only drops points; one that it keeps is not moved.
            EXPECT_EQ (b[1], song.segmentation.changePoints[0]);
        }
    }
}

TEST (PhraseBoundaries, ARefinedPointOutsideItsNeighboursIsDropped)
{
    // Points closer than the first pass puts them, set by hand: the refinement finds one
    // change for both, and drops the point whose change lies outside [previous, next].
    struct Case
    {
        const char* what;
        int change;
        std::vector<float> before, after;
    };
    // A change index names the last frame of the old spread, so a change at 950 is found as 949.
    // In the first case the point at 700 leads there, past its next point at 800, and is dropped,
    // while the point at 800 moves to 949. In the second the point at 730 moves to 529 and the one
    // at 760 is dropped.
    const Case cases[] {
        { "beyond the next point", 950, { 700.0f, 800.0f }, { 949.0f } },
        { "before the point refined before it", 530, { 730.0f, 760.0f }, { 529.0f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Segmenter song (noiseRows (8, 1600, { 0, c.change }, { 0.3f, 1.0f }));
        // findBoundaries is not called, so the value for 8 rows is set here.
        song.segmentation.parameterCount = 16.0f;
        song.segmentation.changePoints = c.before;
        song.segmentation.refineChangePoints (1600);
        EXPECT_EQ (song.segmentation.changePoints, c.after);
    }
}

TEST (PhraseBoundaries, SearchNeedsTwoSidesAndCountsConstantRowsAsMinusFive)
{
    const FeatureRows constant (3, std::vector<float> (100, 2.0f));
    // Each constant row counts as -5, a finite floor, where the logarithm of a zero variance would
    // be minus infinity.
    EXPECT_EQ (PhraseSegmentation::computeDeterminant (constant), -15.0f);
    EXPECT_EQ (PhraseSegmentation::computeDeterminant (FeatureRows {}), 0.0f);

    Segmenter song ({});
    song.segmentation.parameterCount = 6.0f;
    const auto noise = noiseRows (3, 99, { 0, 50 }, { 0.01f, 5.0f });
    // 0 means that no change was found, and no offset is added to it.
    EXPECT_EQ (song.segmentation.searchChangeIndex (noise, 50, 0), 0); // 99 < 2 x 50
    const auto longer = noiseRows (3, 100, { 0, 50 }, { 0.01f, 5.0f });
    // With 100 frames and 50 on each side there is one candidate, index 49, to which the offset of
    // 1000 is added.
    EXPECT_EQ (song.segmentation.searchChangeIndex (longer, 50, 1000), 1049);
}

TEST (PhraseBoundaries, InPlaceSumsEqualCopiedWindows)
{
    const auto features = noiseRows (6, 3000, { 0, 700, 1900 }, { 0.2f, 2.0f, 0.7f }, 11);
    Segmenter song ({});
    song.segmentation.parameterCount = 12.0f;

    std::mt19937 random (3);
    for (int trial = 0; trial < 40; ++trial)
    {
        // Windows hold between 1 and 3000 frames, so some are too short for two sides and have to
        // give 0.
        const int first = std::uniform_int_distribution<int> (0, 2000) (random);
        const int last = std::uniform_int_distribution<int> (first, 2999) (random);
        const int m = trial % 2 == 0 ? 50 : 300;
        // Both ends are inclusive: 0 to 5 are six rows, and first to last are last - first + 1
        // frames.
        const auto window = subarray (features, 0, 5, first, last);
        ASSERT_EQ (window.size(), 6u);
        ASSERT_EQ (window[0].size(), static_cast<size_t> (last - first + 1));
        // Compared for exact equality: the in-place version has to give the same float as the
        // copy, or the two searches could settle on different frames.
        EXPECT_EQ (PhraseSegmentation::computeDeterminant (features, first, last),
                   PhraseSegmentation::computeDeterminant (window));

        // Each candidate scored on fresh copies of both sides, as the criterion defines it.
        const int n = last - first + 1;
        float best = INFINITY;
        int expected = 0;
        // Candidates lie m apart and leave at least m frames on both sides: for n = 1000 and m =
        // 300 they are 299 and 599. The left side takes l + 1 frames, the right side the other n -
        // l - 1.
        for (int l = m - 1; l < n - m; l += m)
        {
            // A split pays when both sides together score lower than the whole window by more than
            // the penalty, which grows with the logarithm of n. The 12 is parameterCount for six
            // rows.
            const float score = 0.5f * (static_cast<float> (l + 1) * PhraseSegmentation::computeDeterminant (subarray (window, 0, 5, 0, l))
                                        + static_cast<float> (n - l - 1) * PhraseSegmentation::computeDeterminant (subarray (window, 0, 5, l + 1, n - 1))
                                        - static_cast<float> (n) * PhraseSegmentation::computeDeterminant (window)
                                        + 5.0f * 12.0f * std::log (static_cast<float> (n)));
            // Strictly less, so the earliest of equal candidates wins.
            if (score < best)
            {
                best = score;
                expected = l;
            }
        }
        // A best score of exactly 0 still counts as a change. `first` turns the index within the
        // window into a frame of the song.
        expected = n >= 2 * m && best <= 0.0f ? first + expected : 0;
        EXPECT_EQ (song.segmentation.searchChangeIndex (features, first, last, m, first), expected) << first << " " << last;
        EXPECT_EQ (song.segmentation.searchChangeIndex (window, m, first), expected);
    }
    // A range that ends before it starts is empty, not an error.
    EXPECT_TRUE (subarray (features, 0, 5, 10, 9).empty());
}

TEST (PhraseEnergy, ThresholdLiesAtFiftySixPercentAndTiesAreLow)
{
    std::vector<float> curve;
    for (const float level : { 1.0f, 2.0f, 3.0f })
        curve.insert (curve.end(), 10, level);
    Segmenter three ({}, curve);
    // The last boundary is one past the curve, so a segment's end frame does not belong to its
    // average. Counting frame 10 in the first segment would give 12 / 11 instead of 1.
    three.segmentation.boundaries = { 0, 10, 20, 30 };
    const auto segments = three.segmentation.computeSegments();
    // 56 percent of the way from the lowest energy to the highest: 1 + 0.56 x (3 - 1) = 2.12. The
    // middle segment with 2 therefore stays low.
    EXPECT_NEAR (three.segmentation.energyThreshold, 2.12f, 1e-6f);
    EXPECT_EQ (three.segmentation.energies, (std::vector<float> { 1.0f, 2.0f, 3.0f }));
    EXPECT_EQ (three.segmentation.energyClasses, (std::vector<int> { 0, 0, 1 }));
    ASSERT_EQ (segments.size(), 3u);
    EXPECT_DOUBLE_EQ (segments[1].startSeconds, 0.1);
    EXPECT_DOUBLE_EQ (segments[1].endSeconds, 0.2);

    // With equal energies the threshold is that same energy, and only a segment above it is high.
    Segmenter equal ({}, std::vector<float> (30, 4.0f));
    equal.segmentation.boundaries = { 0, 15, 29 };
    equal.segmentation.computeSegments();
    EXPECT_EQ (equal.segmentation.energyClasses, (std::vector<int> { 0, 0 }));
}

TEST (EnergyNovelty, BandsCountTheirBinsAndFluxKeepsOnlyRises)
{
    // Magnitude 1, then 2, then 1 in every bin: band energies are the bins' counts times 1, 4, 1.
    Matrix spectrogram (3, 512);
    spectrogram.row (0).setConstant (1.0f);
    spectrogram.row (1).setConstant (2.0f);
    spectrogram.row (2).setConstant (1.0f);
    const auto features = computeEnergyNovelty (spectrogram);

    ASSERT_EQ (features.frameCount, 3);
    EXPECT_EQ (features.binCount, 512);
    // A magnitude of 1 has energy 1, so in frame 0 each band's energy is its number of bins.
    const auto& counts = features.bandEnergies[0];
    // The three lowest bands hold one bin each; the top band ends below bin 476 (20.5 kHz).
    EXPECT_EQ (counts[0], 1.0f);
    EXPECT_EQ (counts[1], 1.0f);
    EXPECT_EQ (counts[2], 1.0f);
    EXPECT_EQ (counts[3], 2.0f);
    EXPECT_EQ (counts[26], 116.0f);
    EXPECT_EQ (std::accumulate (counts.begin(), counts.end(), 0.0f), 476.0f);

    // From frame 0 to 1 a band with c bins rises from c to 4c, so by 3c, and the novelty is the
    // root of the summed squares. Frame 2 only falls and gives 0; frame 0 has none before it.
    float squares = 0.0f;
    for (const float count : counts)
        squares += (3.0f * count) * (3.0f * count);
    EXPECT_EQ (features.energyNovelty[0], 0.0f);
    EXPECT_FLOAT_EQ (features.energyNovelty[1], std::sqrt (squares));
    EXPECT_EQ (features.energyNovelty[2], 0.0f);
}

TEST (EnergyNovelty, ALowSinePeaksInItsBand)
{
    // Only the spectrogram is read below, so banks of a single column of ones are enough.
    std::array<Matrix, 3> banks { Matrix::Ones (512, 1), Matrix::Ones (1024, 1), Matrix::Ones (2048, 1) };
    PreprocessingChain chain (std::move (banks));
    std::vector<float> samples (44100);
    // A bin is about 43 Hz wide, so this sine sits on bin 1, the only bin of band 1.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * static_cast<float> (std::sin (2.0 * M_PI * 43.0 * static_cast<double> (i) / 44100.0));
    ASSERT_TRUE (chain.process (samples.data(), samples.size()));

    const auto features = computeEnergyNovelty (chain.results.spectrograms[0]);
    ASSERT_GT (features.frameCount, 50);
    // Half a second in, away from the start and the end of the signal.
    const auto& frame = features.bandEnergies[50];
    EXPECT_EQ (std::max_element (frame.begin(), frame.end()) - frame.begin(), 1);
    EXPECT_GT (frame[1], 10.0f * frame[0]);
}
