/*
 * Checks the shipped analysis parameter files from three sides. One test regenerates them and
 * compares bytes, which ties the committed folder to the generator; the others read the committed
 * folder directly. The filterbanks are tested for shape, area, gaps and frequency span, and the
 * decoder tables are read together as one sparse state model whose indices, probabilities and beat
 * positions must agree.
 */
#include "engine/core/DataFolders.h"
#include "engine/testing/TempFolder.h"
#include "tools/analysis_data/AnalysisData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace kelvo;
using namespace kelvo::tools::analysis_data;

TEST (AnalysisData, RegenerationGivesTheCommittedBytes)
{
    kelvo::testing::TempFolder folder;
    const auto written = writeAnalysisData (folder.path());
    // Pins the number of files, because the loop below would pass unnoticed over a file missing
    // from the list.
    ASSERT_EQ (written.size(), 9);

    const auto committed = mir::getBeatDetectionParametersDirectory();
    for (const auto& name : written)
    {
        juce::MemoryBlock fresh, shipped;
        ASSERT_TRUE (folder.file (name).loadFileAsData (fresh));
        ASSERT_TRUE (committed.getChildFile (name).loadFileAsData (shipped))
            << name << " is not in " << committed.getFullPathName() << "; run the analysis_data tool";
        EXPECT_TRUE (fresh == shipped) << name << " differs from what the tool writes; run the analysis_data tool";
    }
}

TEST (AnalysisData, FilterbanksAreUnitAreaTrianglesOnAscendingBins)
{
    const std::vector<std::vector<uint64_t>> shapes { { 512, 21 }, { 1024, 45 }, { 2048, 91 } };
    const auto& layouts = filterbankLayouts();
    ASSERT_EQ (layouts.size(), shapes.size());
    for (size_t k = 0; k < layouts.size(); ++k)
    {
        SCOPED_TRACE (layouts[k].fileName);
        const auto bank = mir::npy::read<float> (mir::getBeatDetectionParametersDirectory().getChildFile (layouts[k].fileName));
        // Must hold before any value is read: the shape gives the row-major index row * bands +
        // band used below.
        ASSERT_EQ (bank.shape, shapes[k]);
        const auto rows = bank.shape[0], bands = bank.shape[1];
        int previousPeak = -1, lowestBin = -1, highestBin = -1;
        for (size_t band = 0; band < bands; ++band)
        {
            double sum = 0.0;
            int first = -1, last = -1, peak = -1;
            float highest = 0.0f;
            for (size_t row = 0; row < rows; ++row)
            {
                const auto value = bank.values[row * bands + band];
                ASSERT_GE (value, 0.0f);
                sum += value;
                if (value > 0.0f)
                {
                    // `last` is the latest non-zero row, so a new one must follow it directly or
                    // the triangle has a hole.
                    EXPECT_TRUE (last == -1 || last == int (row) - 1) << "band " << band << " has a gap";
                    first = first == -1 ? int (row) : first;
                    last = int (row);
                }
                // Equal maxima keep the first row as peak. A band of zeros leaves the peak at -1,
                // which fails the ascending check below.
                if (value > highest)
                {
                    highest = value;
                    peak = int (row);
                }
            }
            EXPECT_NEAR (sum, 1.0, 1e-6) << "band " << band;
            EXPECT_GT (peak, previousPeak) << "band " << band << " repeats or reverses its neighbour";
            EXPECT_LE (first, peak);
            previousPeak = peak;
            // A triangle is zero on its first and last bin.
            lowestBin = lowestBin == -1 ? first - 1 : lowestBin;
            // Overwritten by each band, so it ends as the upper edge of the last one, while
            // lowestBin stays with the first.
            highestBin = last + 1;
        }
        // The bins span 30 Hz to 17 kHz to within a band step and half a bin.
        const auto binWidth = sampleRate / layouts[k].frameSize;
        // The frequency ratio between neighbouring bands; at 12 bands per octave it is about
        // 1.0595, which lets the lowest edge lie up to about 31.8 Hz.
        const auto step = std::pow (2.0, 1.0 / layouts[k].bandsPerOctave);
        EXPECT_LE ((lowestBin - 0.5) * binWidth, 30.0 * step);
        EXPECT_GE ((lowestBin + 0.5) * binWidth, 30.0);
        EXPECT_GE ((highestBin + 0.5) * binWidth, 17000.0 / step);
        EXPECT_LE ((highestBin - 0.5) * binWidth, 17000.0);
    }
}

TEST (AnalysisData, DecoderTablesFormOneConsistentModel)
{
    const auto folder = mir::getBeatDetectionParametersDirectory();
    const auto predecessors = mir::npy::read<uint32_t> (folder.getChildFile ("hts.kvd")).values;
    const auto pointers = mir::npy::read<uint32_t> (folder.getChildFile ("htpt.kvd")).values;
    const auto probabilities = mir::npy::read<double> (folder.getChildFile ("htpr.kvd")).values;
    const auto observations = mir::npy::read<uint32_t> (folder.getChildFile ("hopt.kvd")).values;
    const auto positions = mir::npy::read<double> (folder.getChildFile ("hsp.kvd")).values;
    const auto tempi = mir::npy::read<int64_t> (folder.getChildFile ("hst.kvd")).values;

    const size_t states = 26033, transitions = 37884;
    // The predecessors of state s lie from pointers[s] up to, but not including, pointers[s + 1],
    // hence one pointer more than states. Starting at 0, never falling and ending at
    // `transitions`, the pointers assign each transition to exactly one state.
    ASSERT_EQ (pointers.size(), states + 1);
    ASSERT_EQ (predecessors.size(), transitions);
    ASSERT_EQ (probabilities.size(), transitions);
    ASSERT_EQ (observations.size(), states);
    ASSERT_EQ (positions.size(), states);
    ASSERT_EQ (tempi.size(), states);
    ASSERT_EQ (pointers.front(), 0u);
    ASSERT_EQ (pointers.back(), transitions);

    // A bar of 3 beats holds the first 3 · 3719 states; no transition leaves its bar.
    const uint32_t barOfFourStart = 3 * 3719;
    // Transitions are stored by the state they enter, but probabilities must sum to 1 over those
    // leaving a state, so the sums are gathered by predecessor.
    std::vector<double> outgoing (states, 0.0);
    for (uint32_t s = 0; s < states; ++s)
    {
        ASSERT_LE (pointers[s], pointers[s + 1]);
        for (auto k = pointers[s]; k < pointers[s + 1]; ++k)
        {
            const auto p = predecessors[k];
            ASSERT_LT (p, states);
            // Strict ascent also rules out duplicate predecessors; the first test keeps k - 1 from
            // reaching into the previous state's list.
            EXPECT_TRUE (k == pointers[s] || predecessors[k - 1] < p) << "predecessors of " << s << " ascend";
            EXPECT_EQ (p < barOfFourStart, s < barOfFourStart) << p << " -> " << s << " switches bars";
            ASSERT_GT (probabilities[k], 0.0);
            outgoing[p] += probabilities[k];
            // Positions count beats from the start of the bar and `tempi` holds frames per beat,
            // so at 28 frames a step within a beat is 1/28.
            const auto step = positions[s] - positions[p];
            if (tempi[p] == tempi[s] && std::floor (positions[p]) == std::floor (positions[s]))
                EXPECT_NEAR (step, 1.0 / double (tempi[s]), 1e-12) << "within a beat, one frame forward";
            else
                EXPECT_EQ (positions[s], std::floor (positions[s])) << "a beat change lands on a beat's start";
        }
    }
    for (uint32_t s = 0; s < states; ++s)
        EXPECT_NEAR (outgoing[s], 1.0, 1e-12) << "state " << s;

    std::set<int64_t> intervals (tempi.begin(), tempi.end());
    // The range 28 to 109 holds 82 whole numbers, so 60 distinct intervals means some are skipped.
    EXPECT_EQ (intervals.size(), 60u);
    EXPECT_EQ (*intervals.begin(), 28);
    EXPECT_EQ (*intervals.rbegin(), 109);

    size_t counts[3] = {};
    for (uint32_t s = 0; s < states; ++s)
    {
        // Has to stop the test on failure, as the value indexes `counts` next.
        ASSERT_LT (observations[s], 3u);
        ++counts[observations[s]];
        const auto fraction = positions[s] - std::floor (positions[s]);
        // The first sixteenth of a beat counts as the beat, with class 2 in the bar's first beat
        // and 1 in later ones. At 28 frames per beat, frames 0 and 1 qualify (1/28 = 0.036), but
        // frame 2 does not (2/28 = 0.071).
        const auto expected = fraction >= 1.0 / 16 ? 0u : positions[s] < 1.0 ? 2u : 1u;
        EXPECT_EQ (observations[s], expected) << "state " << s << " at " << positions[s];
    }
    // The counts add up to the 26033 states. Both bar lengths have one first beat (2 · 260 = 520)
    // and together five later ones (5 · 260 = 1300).
    EXPECT_EQ (counts[0], 24213u);
    EXPECT_EQ (counts[1], 1300u);
    EXPECT_EQ (counts[2], 520u);
}
