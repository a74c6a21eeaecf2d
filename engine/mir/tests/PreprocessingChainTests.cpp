/*
 * Runs PreprocessingChain, which turns a block of float samples into spectrograms at three frame
 * sizes, log-compressed band values and their rising differences. Most tests build a chain from
 * hand-made filterbanks, so that a column of the network input can be traced back to known bins,
 * then call process and read chain.results. The last test goes through files on disk instead and
 * checks the error thrown for a damaged one. Expected values come from the chain's own windows,
 * from a direct transform or from the log columns, so the banks can change shape without new
 * constants.
 */
#include "engine/mir/Npy.h"
#include "engine/mir/PreprocessingChain.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace kelvo::mir
{
namespace
{
    // Half of each frame size (1024, 2048 and 4096 samples), so the bin at the Nyquist frequency
    // is left out: a 1024-sample frame gives bins 0 to 511.
    constexpr std::array<Eigen::Index, 3> binCounts { 512, 1024, 2048 };

    /** Filterbanks whose band b of frame size k sums bins `bins[k][b]` with weight 1. */
    std::array<Matrix, 3> selectingFilterbanks (const std::array<std::vector<std::vector<int>>, 3>& bins)
    {
        std::array<Matrix, 3> banks;

        for (size_t k = 0; k < 3; ++k)
        {
            // Rows are bins and columns are bands, and the row count must match the frame size's
            // bin count. Every bin listed by a test must therefore be below binCounts[k].
            banks[k] = Matrix::Zero (binCounts[k], (Eigen::Index) bins[k].size());

            for (size_t band = 0; band < bins[k].size(); ++band)
                for (auto bin : bins[k][band])
                    banks[k] (bin, (Eigen::Index) band) = 1.0f;
        }

        return banks;
    }

    /** Two bands per frame size, one of them spanning the whole spectrum. */
    std::array<Matrix, 3> broadFilterbanks()
    {
        std::array<Matrix, 3> banks;

        for (size_t k = 0; k < 3; ++k)
        {
            banks[k] = Matrix::Zero (binCounts[k], 2);
            // The weights add up to 1, so this band is the mean magnitude over all bins and equals
            // the bin value when the spectrum is flat.
            banks[k].col (0).setConstant (1.0f / (float) binCounts[k]);
            // Bins 10 to 29 at 0.05 each also add up to 1, but this band reacts to low frequencies
            // only.
            banks[k].block (10, 1, 20, 1).setConstant (0.05f);
        }

        return banks;
    }

    // A fixed seed repeats the same samples on every run with one standard library. The standard
    // does not fix the distribution's algorithm, so no expectation may depend on exact sample
    // values.
    std::vector<float> noise (size_t n, unsigned seed, float level)
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> distribution (-level, level);
        std::vector<float> samples (n);

        for (auto& s : samples)
            s = distribution (random);

        return samples;
    }

    /** Column ranges of frame size k in the network input: its log bands, then their differences. */
    struct Blocks
    {
        // Both halves have the same width, bands, so band b is at logs + b and its difference at
        // differences + b.
        Eigen::Index logs, differences, bands;
    };

    // Each earlier frame size takes two columns per band. With two bands in every bank the blocks
    // start at 0, 4 and 8, so k = 1 gives logs 4, differences 6 and bands 2.
    Blocks blocksOf (const PreprocessingChain& chain, size_t k)
    {
        Eigen::Index column = 0;

        for (size_t i = 0; i < k; ++i)
            column += 2 * chain.filterbanks[i].cols();

        return { column, column + chain.filterbanks[k].cols(), chain.filterbanks[k].cols() };
    }
} // namespace

// The hop is 441 samples, so 442 samples need 2 frames, 3087 give exactly 7 and 3088 give 8. One
// chain handles all the cases in turn, so its results must also shrink again, from 8 frames to 1
// in the last case.
TEST (PreprocessingChain, FrameCountIsTheSongLengthInHopsRoundedUp)
{
    PreprocessingChain chain (broadFilterbanks());

    const std::pair<size_t, Eigen::Index> cases[] = { { 1, 1 }, { 441, 1 }, { 442, 2 }, { 441 * 7, 7 }, { 441 * 7 + 1, 8 }, { 300, 1 } };

    for (const auto& [samples, frames] : cases)
    {
        const auto song = noise (samples, 1, 0.5f);
        ASSERT_TRUE (chain.process (song.data(), song.size()));
        EXPECT_EQ (chain.results.networkInput.rows(), frames) << samples << " samples";
        // Three frame sizes with two bands each, once as logs and once as differences.
        EXPECT_EQ (chain.results.networkInput.cols(), 12);
        EXPECT_EQ (chain.results.spectrograms[0].rows(), frames);
        EXPECT_EQ (chain.results.spectrograms[0].cols(), 512);
        // logBands is indexed by band first and frame second, the other way round from the rows
        // and columns of networkInput.
        EXPECT_EQ (chain.results.logBands.size(), 2u);
        EXPECT_EQ (chain.results.logBands[0].size(), (size_t) frames);

        // Only the small spectrogram is kept for the phrase analysis.
        EXPECT_EQ (chain.results.spectrograms[1].size(), 0);
        EXPECT_EQ (chain.results.spectrograms[2].size(), 0);
    }
}

// One non-zero sample has the same magnitude in every bin, namely the window's value at that
// sample. Any scaling by frame length or window sum would therefore change the expected numbers.
TEST (PreprocessingChain, AnImpulseOnAFrameCentreGivesAFlatUnscaledSpectrum)
{
    // An impulse at sample 441 t lies at the centre of frame t, where the window is nearly 1,
    // and nowhere in the 1024-sample frames t - 2 and t + 2; bins 0 and 511 test the sparse band product's edges.
    PreprocessingChain chain (selectingFilterbanks ({ { { { 0 }, { 5, 511 } }, { { 7 } }, { { 2047 } } } }));
    std::vector<float> song (441 * 10, 0.0f);
    song[441 * 4] = 1.0f;

    ASSERT_TRUE (chain.process (song.data(), song.size()));

    const auto& spectrogram = chain.results.spectrograms[0];
    // Sample 441 t is at position N/2 of frame t, which is 512 for the 1024-sample frame.
    const auto centreWeight = chain.windows[0][512];
    EXPECT_NEAR (centreWeight, 1.0f, 1e-5f);

    for (Eigen::Index bin : { 0, 1, 100, 511 })
        EXPECT_NEAR (spectrogram (4, bin), centreWeight, 1e-6f) << "bin " << bin;

    // Frame 2 covers samples 370 to 1393 and frame 6 covers 2134 to 3157, while the impulse is at
    // 1764. The transform gets nothing but zeros there, so an exact comparison is right.
    EXPECT_EQ (spectrogram.row (2).maxCoeff(), 0.0f);
    EXPECT_EQ (spectrogram.row (6).maxCoeff(), 0.0f);
    // The window's angle is a float, so its ends are zero only to float precision.
    EXPECT_EQ (chain.windows[0][0], 0.0f);
    EXPECT_NEAR (chain.windows[2][4095], 0.0f, 1e-6f);

    const auto& input = chain.results.networkInput;
    // The first bank has two bands, so its logs fill columns 0 and 1 and its differences 2 and 3.
    // The other banks have one band each, which puts their logs at columns 4 and 6.
    EXPECT_NEAR (input (4, 0), std::log10 (centreWeight + 1.0f), 1e-6f);
    // Bins 5 and 511 are added before the logarithm is taken, so the flat magnitude counts twice
    // inside it. Adding up two logs would give a different value.
    EXPECT_NEAR (input (4, 1), std::log10 (2.0f * centreWeight + 1.0f), 1e-6f);
    EXPECT_NEAR (input (4, 4), std::log10 (chain.windows[1][1024] + 1.0f), 1e-6f);
    EXPECT_NEAR (input (4, 6), std::log10 (chain.windows[2][2048] + 1.0f), 1e-6f);
    // The 1 added inside the logarithm maps a silent band to exactly 0 instead of minus infinity.
    EXPECT_EQ (input (0, 0), 0.0f);

    // The log bands are the first filterbank's log columns, band-major.
    for (size_t band = 0; band < 2; ++band)
        for (Eigen::Index t = 0; t < input.rows(); ++t)
            EXPECT_EQ (chain.results.logBands[band][(size_t) t], input (t, (Eigen::Index) band));
}

// Every band selects a single bin, so each log column holds one bin's magnitude and can be
// compared with JUCE's real transform of the same windowed samples.
TEST (PreprocessingChain, SpectraMatchADirectRealTransformOfEachWindowedFrame)
{
    const std::array<std::vector<int>, 3> probes { { { 0, 1, 37, 200, 511 }, { 0, 3, 512, 1023 }, { 0, 1, 999, 2047 } } };
    std::array<std::vector<std::vector<int>>, 3> bins;

    for (size_t k = 0; k < 3; ++k)
        for (auto bin : probes[k])
            bins[k].push_back ({ bin });

    PreprocessingChain chain (selectingFilterbanks (bins));
    // This length gives 31 frames. Frame 30 is centred on sample 13230 of 13247, so only 17
    // samples of its second half come from the song and the padding at the end is tested too.
    const auto song = noise (441 * 30 + 17, 11, 0.9f);
    ASSERT_TRUE (chain.process (song.data(), song.size()));
    const auto& input = chain.results.networkInput;

    for (size_t k = 0; k < 3; ++k)
    {
        const auto size = chain.frameSizes[k];
        juce::dsp::FFT reference (chain.fftOrders[k]);
        // The transform works in place and needs twice the frame length: real samples go into the
        // first half, and interleaved real and imaginary parts come out.
        std::vector<float> frame (2 * (size_t) size);
        const auto blocks = blocksOf (chain, k);

        for (Eigen::Index t : { 0, 1, 15, 30 })
        {
            // The buffer still holds the previous frame's spectrum, and the loop below writes only
            // the positions that fall inside the song.
            std::fill (frame.begin(), frame.end(), 0.0f);

            // Position j of frame t is song sample 441 t - size / 2 + j. For t = 0 and size 1024,
            // positions 0 to 511 are before the song and stay zero.
            for (int j = 0; j < size; ++j)
                if (const auto s = 441 * t - size / 2 + j; s >= 0 && s < (Eigen::Index) song.size())
                    frame[(size_t) j] = song[(size_t) s] * chain.windows[k][(size_t) j];

            reference.performRealOnlyForwardTransform (frame.data(), true);

            for (size_t p = 0; p < probes[k].size(); ++p)
            {
                const auto bin = (size_t) probes[k][p];
                const auto magnitude = std::hypot (frame[2 * bin], frame[2 * bin + 1]);
                EXPECT_NEAR (input (t, blocks.logs + (Eigen::Index) p), std::log10 (magnitude + 1.0f), 2e-5f)
                    << "frame size " << size << ", frame " << t << ", bin " << bin;

                // Only the smallest frame size keeps its spectrogram, so the other two can be
                // checked through their log columns alone. The tolerance grows with the magnitude
                // because float rounding error does.
                if (k == 0)
                {
                    EXPECT_NEAR (chain.results.spectrograms[0] (t, (Eigen::Index) bin), magnitude, 1e-4f * (1.0f + magnitude));
                }
            }
        }
    }
}

TEST (PreprocessingChain, FrameZeroIsCentredOnTheFirstSample)
{
    // A song shorter than half a frame: every frame reaching past it is zero-padded. Frame 0
    // holds the song in its second half only, so a one-sample song gives |X_i| = w[N/2].
    PreprocessingChain chain (broadFilterbanks());
    const float one = 1.0f;
    ASSERT_TRUE (chain.process (&one, 1));

    for (size_t k = 0; k < 3; ++k)
    {
        // The one sample meets the window at its centre and gives a flat spectrum. Column 0 of
        // each broad bank averages that with weights adding up to 1, so the band equals the window
        // value itself.
        const auto expected = chain.windows[k][(size_t) chain.frameSizes[k] / 2];
        const auto blocks = blocksOf (chain, k);
        EXPECT_NEAR (chain.results.networkInput (0, blocks.logs), std::log10 (expected + 1.0f), 1e-6f) << "frame size " << chain.frameSizes[k];
    }
}

TEST (PreprocessingChain, DifferencesUseEachFrameSizesLagAndAreNeverNegative)
{
    // Silence, a loud stretch, then a quieter one: bands rise and fall.
    auto song = noise (441 * 60, 7, 0.8f);

    // Silence covers samples 0 to 8819. Rows 5 to 9, checked at the end, reach at most sample 441
    // * 9 + 2047 = 6016 even with the largest frame, so no loud sample touches them.
    for (size_t i = 0; i < 441 * 20; ++i)
        song[i] = 0.0f;

    for (size_t i = 441 * 40; i < song.size(); ++i)
        song[i] *= 0.05f;

    PreprocessingChain chain (broadFilterbanks());
    ASSERT_TRUE (chain.process (song.data(), song.size()));
    const auto& input = chain.results.networkInput;
    // How many rows back each frame size compares with: row t is set against row t - lag. The
    // largest frame looks back two rows, so its rows 0 and 1 have nothing to compare with and must
    // be zero.
    const Eigen::Index lags[] = { 1, 1, 2 };
    bool sawRise = false, sawFall = false;

    for (size_t k = 0; k < 3; ++k)
    {
        const auto blocks = blocksOf (chain, k);
        const auto lag = lags[k];

        for (Eigen::Index t = 0; t < input.rows(); ++t)
            for (Eigen::Index b = 0; b < blocks.bands; ++b)
            {
                const auto difference = input (t, blocks.differences + b);
                ASSERT_GE (difference, 0.0f);

                if (t < lag)
                {
                    EXPECT_EQ (difference, 0.0f) << "frame size " << chain.frameSizes[k] << ", row " << t;
                    continue;
                }

                const auto change = input (t, blocks.logs + b) - input (t - lag, blocks.logs + b);
                EXPECT_FLOAT_EQ (difference, std::max (change, 0.0f)) << "row " << t;
                // These flags prove that the song produced clear changes in both directions.
                // Without them the clamp at zero could pass while only one of its branches was
                // ever used.
                sawRise |= change > 0.01f;
                sawFall |= change < -0.01f;
            }
    }

    EXPECT_TRUE (sawRise);
    EXPECT_TRUE (sawFall);

    // Rows that are all silence have equal logs, so their differences are zero.
    EXPECT_EQ (input.block (5, 0, 5, input.cols()).cwiseAbs().maxCoeff(), 0.0f);
}

TEST (PreprocessingChain, BandCountsComeFromTheFilterbanks)
{
    // Widths of 1, 3 and 2 bands differ on purpose, so a width taken from the wrong bank shows up:
    // 2 * (1 + 3 + 2) = 12 columns, and one log band from the first bank.
    auto oneColumn = selectingFilterbanks ({ { { { 3 } }, { { 3 }, { 4 }, { 5 } }, { { 3 }, { 9 } } } });
    PreprocessingChain chain (oneColumn);
    const auto song = noise (4410, 3, 0.5f);
    ASSERT_TRUE (chain.process (song.data(), song.size()));
    EXPECT_EQ (chain.featureWidth(), 12);
    EXPECT_EQ (chain.results.networkInput.cols(), 12);
    EXPECT_EQ (chain.results.logBands.size(), 1u);

    // No band in the first filterbank: nothing for the phrase analysis, and the stage fails.
    oneColumn[0] = Matrix::Zero (512, 0);
    // Building a chain with an empty first bank is allowed; the failure is reported by process
    // returning false, not by an exception.
    PreprocessingChain empty (oneColumn);
    EXPECT_FALSE (empty.process (song.data(), song.size()));

    // Releasing drops the network input and the spectrogram but keeps logBands, which can still be
    // read afterwards.
    chain.releaseFeatureMatrices();
    EXPECT_EQ (chain.results.networkInput.size(), 0);
    EXPECT_EQ (chain.results.spectrograms[0].size(), 0);
    EXPECT_EQ (chain.results.logBands.size(), 1u);
}

// The banks are read from fbl1.kvd, fbl2.kvd and fbl3.kvd in one folder. A file that is absent or
// has the wrong shape, type or values must make the constructor throw an error that carries both
// the file and the reason.
TEST (PreprocessingChain, ReadsFilterbankFilesAndNamesBrokenOnes)
{
    // An ASSERT inside a lambda returns from the lambda only, so a failed write is recorded while
    // the calling test goes on.
    const auto writeBanks = [] (const juce::File& folder, const std::array<Matrix, 3>& banks)
    {
        for (size_t k = 0; k < 3; ++k)
        {
            npy::Array<float> array { { (uint64_t) banks[k].rows(), (uint64_t) banks[k].cols() },
                                      { banks[k].data(), banks[k].data() + banks[k].size() } };
            ASSERT_TRUE (npy::write (folder.getChildFile ("fbl" + juce::String ((int) k + 1) + ".kvd"), array));
        }
    };

    {
        testing::TempFolder folder;
        auto banks = broadFilterbanks();
        // In C order this is value 4094 of the 4096 stored; in column order it would be value
        // 2047. A reader that mixed up the two would not restore the same matrix.
        banks[2] (2047, 0) = 0.75f; // the last row of the largest bank, read in C order
        writeBanks (folder.path(), banks);

        PreprocessingChain chain (folder.path());
        EXPECT_EQ (chain.filterbanks[2], banks[2]);
        EXPECT_EQ (chain.featureWidth(), 12);
    }

    struct Case
    {
        const char* fileName;
        // Runs on a folder that already holds three good files, so each case has exactly one
        // fault.
        std::function<void (const juce::File&)> breakFile;
        // Matched as a part of the error's reason, so the full text may say more.
        const char* reason;
    };

    const Case cases[] = {
        { "fbl2.kvd", [] (const juce::File& file) { ASSERT_TRUE (file.deleteFile()); }, "failed to open" },
        { "fbl1.kvd", [] (const juce::File& file) { ASSERT_TRUE (npy::write (file, npy::Array<float> { { 511, 2 }, std::vector<float> (1022, 0.1f) })); },
          "shape (511, 2) where 512 rows are needed" },
        { "fbl3.kvd", [] (const juce::File& file) { ASSERT_TRUE (npy::write (file, npy::Array<float> { { 2048 }, std::vector<float> (2048, 0.1f) })); },
          "expected a 2-D array" },
        { "fbl3.kvd", [] (const juce::File& file) {
              // A single NaN among 4096 values must be enough to reject the file. In C order,
              // index 77 is row 38, column 1, well away from the edges.
              std::vector<float> values (2048 * 2, 0.1f);
              values[77] = std::nanf ("");
              ASSERT_TRUE (npy::write (file, npy::Array<float> { { 2048, 2 }, values }));
          },
          "not finite" },
        { "fbl1.kvd", [] (const juce::File& file) { ASSERT_TRUE (npy::write (file, npy::Array<int64_t> { { 512, 1 }, std::vector<int64_t> (512, 1) })); },
          "typestrings not matching" },
    };

    for (const auto& c : cases)
    {
        // A new folder for each case keeps the damage of one from reaching the next.
        testing::TempFolder folder;
        writeBanks (folder.path(), broadFilterbanks());
        const auto broken = folder.file (c.fileName);
        c.breakFile (broken);

        try
        {
            PreprocessingChain chain (folder.path());
            ADD_FAILURE() << c.fileName << " was accepted";
        }
        catch (const AnalysisParameterError& error)
        {
            EXPECT_EQ (error.file, broken) << error.what();
            EXPECT_TRUE (error.reason.contains (c.reason)) << error.what();
        }
    }
}
} // namespace kelvo::mir
