/*
 * Checks the path from activations to a beat grid: the hidden Markov model's tables and decoder,
 * the search for stretches of constant tempo, and the chain that turns decoded beats into a tempo
 * and a grid origin. Most tests place beats on 10 ms frames with beatsAt, turn them into
 * activations with activationsFor and run the chain through decode, which also collects its debug
 * lines. The small tables from barTables make the decoded beats predictable, so each expected
 * tempo or origin can be worked out by hand. The model's decoder is also compared with a plain one
 * written here, and malformed tables must be refused by file name.
 */
#include "engine/core/Log.h"
#include "engine/mir/ConstantBeatRegion.h"
#include "engine/mir/HiddenMarkovModel.h"
#include "engine/mir/Npy.h"
#include "engine/mir/PostprocessingChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <random>

using namespace kelvo;
using namespace kelvo::mir;

namespace
{
// Serves only to name files in errors: tables given to fromTables are built in memory, and the
// tests compare the reported file with a child of this folder.
const juce::File tablesFolder { "/tables" };

/** One bar of `beats` beats: downbeat, no beat, beat 2, no beat, … , last beat, no beat;
    each state stays or moves on to the next with equal probability. Whatever the activations,
    the decoded beats are then the frames whose beat or downbeat activation dominates, numbered
    by their place in the bar. */
HiddenMarkovModel::Tables barTables (uint32_t beats = 4)
{
    HiddenMarkovModel::Tables tables;
    const uint32_t states = 2 * beats;
    // Even states are beats and odd ones the gaps after them. With four beats, state 0 is the
    // downbeat, state 2 is beat 2 at position 1.0, and state 7 is the gap that leads back to state
    // 0.
    for (uint32_t s = 0; s < states; ++s)
    {
        // Each state has exactly two predecessors, so its slice of the transition arrays starts at
        // 2 * s.
        tables.transitionPointers.push_back (2 * s);
        const uint32_t previous = (s + states - 1) % states;
        // Predecessors are listed in rising order. This matters only for state 0, whose
        // predecessor 7 comes after itself: its list is 0, 7.
        tables.transitionStates.push_back (std::min (s, previous));
        tables.transitionStates.push_back (std::max (s, previous));
        tables.transitionProbabilities.insert (tables.transitionProbabilities.end(), { 0.5, 0.5 });
        tables.statePositions.push_back (s * 0.5);
        tables.stateTempi.push_back (120);
        // The observation pointer is the activation column a state listens to: 0 for no beat, 1
        // for a beat, 2 for a downbeat.
        tables.observationPointers.push_back (s == 0 ? 2 : s % 2 == 0 ? 1 : 0);
    }
    // One pointer more than there are states, so that the slice of the last state has an end.
    tables.transitionPointers.push_back (2 * states);
    return tables;
}

struct Beat
{
    double secs;
    int number;
};

/** Beats at a constant tempo from `firstSecs`, numbered from `firstNumber` round the bar, on
    whole frames: the last on the frame nearest its time, the others on the nearer of the two
    frames around their time that keeps the summed rounding error smallest, as beats of a real
    song spread between frames. */
std::vector<Beat> beatsAt (double bpm, double firstSecs, int count, int firstNumber = 1, int beatsPerBar = 4)
{
    const double firstFrame = std::round (firstSecs * 100.0);
    const double intervals = count - 1;
    // At 100 frames a second a minute has 6000 frames. For 50 beats at 119.75 BPM the span is 49 *
    // 6000 / 119.75 = 2455.1, rounded to 2455, so the first and last beats both fall on whole
    // frames.
    const double span = std::round (intervals * 6000.0 / bpm);
    std::vector<Beat> beats;
    double summedError = 0.0;

    for (int k = 0; k < count; ++k)
    {
        // A single beat has no interval, and the check avoids dividing by zero.
        const double exact = firstFrame + (count > 1 ? k * span / intervals : 0.0);
        const double below = std::floor (exact);
        const double above = std::ceil (exact);
        // Compares the summed error each choice would leave. With 2455 frames over 49 intervals
        // from frame 200, beats fall at 250.10, 300.20 and 350.31. The first two go down, leaving
        // 0.31; the third would then leave 0.61 going down but -0.39 going up, so it becomes 351.
        const double frame = std::abs (summedError + exact - below) <= std::abs (summedError + exact - above) ? below : above;
        summedError += exact - frame;
        // Wraps within the bar while counting from 1: starting at 4 in a bar of four, the next
        // beat is 4 % 4 + 1 = 1.
        beats.push_back ({ frame / 100.0, (firstNumber - 1 + k) % beatsPerBar + 1 });
    }
    return beats;
}

// One row per 10 ms frame, with columns for no beat, beat and downbeat. Each beat must lie before
// `durationSecs`, since its row is written without a range check of its own.
Matrix activationsFor (const std::vector<Beat>& beats, double durationSecs)
{
    const auto frames = (Eigen::Index) std::lround (durationSecs * 100.0);
    Matrix activations (frames, 3);
    activations.rowwise() = Vector { { 0.98f, 0.01f, 0.01f } };

    for (const auto& beat : beats)
    {
        // Rounds rather than truncates, because a time such as frame / 100.0 multiplied back may
        // land just under the whole number.
        const auto frame = (Eigen::Index) std::lround (beat.secs * 100.0);
        activations.row (frame) = beat.number == 1 ? Vector { { 0.01f, 0.01f, 0.98f } }
                                                   : Vector { { 0.01f, 0.98f, 0.01f } };
    }
    return activations;
}

struct Decoded
{
    bool ok;
    PostprocessingChain chain;
    std::vector<juce::String> debugLines;
};

Decoded decode (const Matrix& activations, uint32_t beatsPerBar = 4)
{
    Decoded decoded { false, PostprocessingChain (HiddenMarkovModel::fromTables (barTables (beatsPerBar), tablesFolder)), {} };
    // The callback writes into `decoded` by reference. Being declared after it, the capture is
    // destroyed first and cannot call into a vector that is gone.
    core::ScopedLogCapture capture ([&] (core::ScopedLogCapture::Kind kind, const juce::String& line)
                                    {
                                        if (kind == core::ScopedLogCapture::Kind::debug)
                                            decoded.debugLines.push_back (line);
                                    });
    decoded.ok = decoded.chain.process (activations);
    return decoded;
}

/** The plain decoder: a T × N table of 32-bit back-pointers. */
std::vector<uint32_t> referencePath (const HiddenMarkovModel& model)
{
    const auto n = model.getNumStates();
    const auto frames = (size_t) model.logDensities.rows();
    std::vector<uint32_t> backPointers (frames * n, 0);
    auto previous = model.previousScores;
    std::vector<double> current (n);

    for (size_t t = 0; t < frames; ++t)
    {
        for (size_t s = 0; s < n; ++s)
        {
            // lowest() is finite, so a score of minus infinity never beats it. A state that cannot
            // be reached keeps this score and back-pointer 0, and adding a modest log probability
            // to it later rounds back to lowest(), so it is not chosen as a predecessor either.
            double best = std::numeric_limits<double>::lowest();
            current[s] = best;
            for (auto k = model.transitionPointers[s]; k < model.transitionPointers[s + 1]; ++k)
            {
                const auto p = model.transitionStates[k];
                // The grouping is part of the result: floating-point sums taken in another order
                // can round differently and settle a near tie the other way.
                const double score = (previous[p] + model.transitionLogProbabilities[k])
                                     + model.logDensities ((Eigen::Index) t, model.observationPointers[s]);
                // Strictly greater, so among equal scores the predecessor listed first wins. The
                // compact decoder must settle ties the same way to give the same path.
                if (score > best)
                {
                    best = score;
                    current[s] = score;
                    backPointers[t * n + s] = p;
                }
            }
        }
        // Copied only once all states are done, because each of them reads the scores of the frame
        // before.
        previous = current;
    }

    std::vector<uint32_t> path (frames);
    // Picks the best final state, and the lowest index among equals.
    uint32_t state = 0;
    for (uint32_t s = 1; s < n; ++s)
        if (current[s] > current[state])
            state = s;
    // The index is unsigned, so it is tested before it is decremented and the loop still reaches
    // frame 0.
    for (size_t t = frames; t-- > 0;)
    {
        path[t] = state;
        // Row t names the state at frame t - 1. What row 0 yields belongs before the first frame
        // and is dropped.
        state = backPointers[t * n + state];
    }
    return path;
}
} // namespace

TEST (BeatDecoderTests, CompactBackPointersDecodeAsThePlainTable)
{
    // The fixed seed makes a failing run repeatable with the same standard library; the
    // distributions may draw differently in another one.
    std::mt19937 random (20261231);
    const double minusInfinity = -std::numeric_limits<double>::infinity();

    for (int run = 0; run < 200; ++run)
    {
        SCOPED_TRACE (run);
        const auto n = std::uniform_int_distribution<uint32_t> (1, 40) (random);
        HiddenMarkovModel::Tables tables;
        tables.transitionPointers.push_back (0);

        for (uint32_t s = 0; s < n; ++s)
        {
            // A few states with none, many with one, the rest with several predecessors.
            const auto kind = std::uniform_int_distribution<int> (0, 9) (random);
            // One state in ten has no predecessor and four in ten have one. The other half get 7
            // to 11, limited to n when there are fewer states.
            const uint32_t count = kind == 0 ? 0 : kind < 5 ? 1 : std::min<uint32_t> (n, 2 + kind);
            // Shuffling all the states and keeping the first `count` gives distinct predecessors,
            // which are then put back in rising order.
            std::vector<uint32_t> all (n);
            std::iota (all.begin(), all.end(), 0u);
            std::shuffle (all.begin(), all.end(), random);
            all.resize (count);
            std::sort (all.begin(), all.end());

            for (auto p : all)
            {
                tables.transitionStates.push_back (p);
                // Few distinct values, so that equal scores are common; some impossible.
                const auto level = std::uniform_int_distribution<int> (0, 4) (random);
                // Level 0 becomes minus infinity as a logarithm; the others give 0.25 to 1.0. The
                // probabilities need not sum to 1, since only the comparison of paths matters
                // here.
                tables.transitionProbabilities.push_back (level == 0 ? 0.0 : level * 0.25);
            }
            tables.transitionPointers.push_back ((uint32_t) tables.transitionStates.size());
            tables.observationPointers.push_back (std::uniform_int_distribution<uint32_t> (0, 2) (random));
            tables.statePositions.push_back (s % 4);
            tables.stateTempi.push_back (s);
        }

        auto model = HiddenMarkovModel::fromTables (tables, tablesFolder);
        const auto frames = std::uniform_int_distribution<int> (1, 60) (random);
        // The densities are written straight into the model, without computeLogDensities, so that
        // they too can be equal or impossible.
        model.logDensities.resize (frames, 3);
        for (Eigen::Index t = 0; t < frames; ++t)
            for (int d = 0; d < 3; ++d)
            {
                const auto level = std::uniform_int_distribution<int> (0, 6) (random);
                model.logDensities (t, d) = level == 0 ? minusInfinity : -0.5 * level;
            }

        // The reference runs first, while the start scores are still those fromTables set.
        const auto expected = referencePath (model);
        model.decode();
        ASSERT_EQ (model.results.path, expected);
    }
}

TEST (BeatDecoderTests, BackPointersTakeABitPerSinglePredecessorStateAndAByteOtherwise)
{
    auto tables = barTables();
    const auto bar = HiddenMarkovModel::fromTables (tables, tablesFolder);
    // Each of the eight states has two predecessors and takes a whole byte. A bit is enough for a
    // single predecessor because the plain table can hold only two answers there: that
    // predecessor, or the 0 left when no score beat the lowest value.
    EXPECT_EQ (bar.getBackPointerBytesPerFrame(), 8u);

    // Seventeen states with one predecessor (three bytes of bits) and one with two.
    HiddenMarkovModel::Tables chain;
    for (uint32_t s = 0; s < 18; ++s)
    {
        chain.transitionPointers.push_back ((uint32_t) chain.transitionStates.size());
        chain.transitionStates.push_back (s == 0 ? 0 : s - 1);
        // State 0 is the one with two predecessors, itself and state 17, so the total is 3 + 1 = 4
        // bytes.
        if (s == 0)
            chain.transitionStates.push_back (17);
        chain.observationPointers.push_back (0);
        chain.statePositions.push_back (0.0);
        chain.stateTempi.push_back (0);
    }
    chain.transitionPointers.push_back ((uint32_t) chain.transitionStates.size());
    chain.transitionProbabilities.assign (chain.transitionStates.size(), 1.0);
    EXPECT_EQ (HiddenMarkovModel::fromTables (chain, tablesFolder).getBackPointerBytesPerFrame(), 4u);
}

TEST (BeatDecoderTests, TheBeatOnlyStateSpaceSumsBeatAndDownbeat)
{
    // States 0 (no beat) and 1 (beat) lead to each other; the other 3717 are unreachable.
    HiddenMarkovModel::Tables tables;
    // The number of states is what marks this state space, so the table must have exactly this
    // many even though only two states matter.
    for (uint32_t s = 0; s < HiddenMarkovModel::beatOnlyStateCount; ++s)
    {
        tables.transitionPointers.push_back ((uint32_t) tables.transitionStates.size());
        if (s < 2)
        {
            tables.transitionStates.insert (tables.transitionStates.end(), { 0, 1 });
            tables.transitionProbabilities.insert (tables.transitionProbabilities.end(), { 0.5, 0.5 });
        }
        else
        {
            tables.transitionStates.push_back (s);
            // A zero probability becomes minus infinity, so none of these states can gain a score,
            // not even from itself.
            tables.transitionProbabilities.push_back (0.0);
        }
        tables.observationPointers.push_back (s == 1 ? 1 : 0);
        tables.statePositions.push_back (s == 1 ? 0.0 : 0.5);
        tables.stateTempi.push_back (0);
    }
    tables.transitionPointers.push_back ((uint32_t) tables.transitionStates.size());

    auto model = HiddenMarkovModel::fromTables (tables, tablesFolder);
    // Two densities instead of three: the downbeat no longer has one of its own.
    ASSERT_EQ (model.getNumDensities(), 2);

    // Beat and downbeat win only together: 0.3 + 0.3 against 0.4 / 15.
    Matrix activations (3, 3);
    activations << 0.98f, 0.01f, 0.01f, 0.4f, 0.3f, 0.3f, 0.98f, 0.01f, 0.01f;
    model.computeLogDensities (activations);
    EXPECT_FLOAT_EQ ((float) model.logDensities (1, 1), std::log (0.6f));
    model.decode();
    EXPECT_EQ (model.results.path, (std::vector<uint32_t> { 0, 1, 0 }));
    // Positions 0.5 and 0.0 both lie in the first beat, so each frame is numbered 1.
    EXPECT_EQ (model.results.beatNumbers, (std::vector<int32_t> { 1, 1, 1 }));

    // A downbeat density does not exist here.
    tables.observationPointers[1] = 2;
    EXPECT_THROW (HiddenMarkovModel::fromTables (tables, tablesFolder), AnalysisParameterError);
}

TEST (BeatDecoderTests, TablesThatWouldReadOutOfBoundsAreRefusedNamingTheFile)
{
    struct Case
    {
        const char* what;
        const char* file;
        std::function<void (HiddenMarkovModel::Tables&)> breakTables;
    };

    // The starting tables have 8 states and 16 transitions, with pointers 0, 2, 4 … 16. So
    // predecessor 8 is one past the last state, 15 leaves the final transition uncovered, and
    // swapping two pointers gives 0, 2, 6, 4. The NaN case needs a check of its own, as a test for
    // "less than 0" is false for it.
    const Case cases[] = {
        { "predecessor past N", "hts.kvd", [] (auto& t) { t.transitionStates[3] = 8; } },
        { "pointers not from 0", "htpt.kvd", [] (auto& t) { t.transitionPointers[0] = 1; } },
        { "pointers falling", "htpt.kvd", [] (auto& t) { std::swap (t.transitionPointers[2], t.transitionPointers[3]); } },
        { "pointers not ending at M", "htpt.kvd", [] (auto& t) { t.transitionPointers.back() = 15; } },
        { "no states", "htpt.kvd", [] (auto& t) { t.transitionPointers = { 0 }; } },
        { "probabilities short", "htpr.kvd", [] (auto& t) { t.transitionProbabilities.pop_back(); } },
        { "probability negative", "htpr.kvd", [] (auto& t) { t.transitionProbabilities[0] = -0.5; } },
        { "probability NaN", "htpr.kvd", [] (auto& t) { t.transitionProbabilities[0] = std::nan (""); } },
        { "observation pointer 3", "hopt.kvd", [] (auto& t) { t.observationPointers[1] = 3; } },
        { "observation pointers short", "hopt.kvd", [] (auto& t) { t.observationPointers.pop_back(); } },
        { "positions short", "hsp.kvd", [] (auto& t) { t.statePositions.pop_back(); } },
        { "position infinite", "hsp.kvd", [] (auto& t) { t.statePositions[2] = INFINITY; } },
        { "position negative", "hsp.kvd", [] (auto& t) { t.statePositions[2] = -1.0; } },
        { "tempi long", "hst.kvd", [] (auto& t) { t.stateTempi.push_back (1); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto tables = barTables();
        c.breakTables (tables);
        try
        {
            HiddenMarkovModel::fromTables (tables, tablesFolder);
            ADD_FAILURE() << "accepted";
        }
        catch (const AnalysisParameterError& error)
        {
            EXPECT_EQ (error.file, tablesFolder.getChildFile (c.file));
            EXPECT_TRUE (juce::String (error.what()).startsWith (tablesFolder.getChildFile (c.file).getFullPathName() + ": "));
        }
    }

    // More predecessors than a byte can name.
    HiddenMarkovModel::Tables wide;
    // The lengths agree and each index and probability is in range, so none of the cases above
    // applies to this table.
    wide.transitionPointers = { 0, 256 };
    wide.transitionStates.assign (256, 0);
    wide.transitionProbabilities.assign (256, 1.0 / 256);
    wide.observationPointers = { 0 };
    wide.statePositions = { 0.0 };
    wide.stateTempi = { 0 };
    EXPECT_THROW (HiddenMarkovModel::fromTables (wide, tablesFolder), AnalysisParameterError);
}

TEST (BeatDecoderTests, TablesLoadFromTheirFilesAndMustBeOneDimensional)
{
    juce::TemporaryFile folderFile;
    const auto folder = folderFile.getFile();
    ASSERT_TRUE (folder.createDirectory());

    const auto tables = barTables();
    // The element type on disk follows the vector's own type. Without a shape the array is
    // one-dimensional and as long as the vector.
    auto write = [&] (const char* name, auto values, std::vector<uint64_t> shape = {})
    {
        using T = typename decltype (values)::value_type;
        npy::Array<T> array { shape.empty() ? std::vector<uint64_t> { values.size() } : shape, values };
        ASSERT_TRUE (npy::write (folder.getChildFile (name), array));
    };
    write ("hts.kvd", tables.transitionStates);
    write ("htpt.kvd", tables.transitionPointers);
    write ("htpr.kvd", tables.transitionProbabilities);
    write ("hopt.kvd", tables.observationPointers);
    write ("hsp.kvd", tables.statePositions);
    write ("hst.kvd", tables.stateTempi);

    const auto model = HiddenMarkovModel::load (folder);
    EXPECT_EQ (model.getNumStates(), 8u);
    EXPECT_DOUBLE_EQ (model.transitionLogProbabilities[0], std::log (0.5));
    // Before the first frame all eight states are equally likely.
    EXPECT_DOUBLE_EQ (model.previousScores[7], std::log (1.0 / 8));

    // A 2 x 4 array holds the right eight values, so only the check on its rank can refuse it.
    write ("hsp.kvd", tables.statePositions, { 2, 4 });
    EXPECT_THROW (HiddenMarkovModel::load (folder), AnalysisParameterError);

    // Tempi stored as doubles are another element type.
    write ("hsp.kvd", tables.statePositions);
    // The positions have just been written back in their proper form, leaving the tempi as the one
    // wrong file.
    write ("hst.kvd", tables.statePositions);
    EXPECT_THROW (HiddenMarkovModel::load (folder), AnalysisParameterError);

    // TemporaryFile deletes its path as a single file, which does not work for a folder that still
    // has content.
    folder.deleteRecursively();
}

TEST (BeatDecoderTests, ConstantRegionsToleratesOneMissAndShareTheirBoundaries)
{
    // Two beats: one region. A beat 21 ms off the grid is tolerated once; a second one, even
    // with the summed error back at 0, splits the stretch.
    EXPECT_EQ (PostprocessingChain::findConstantRegions ({ 1.0f }).size(), 0u);
    const auto two = PostprocessingChain::findConstantRegions ({ 1.0f, 1.5f });
    ASSERT_EQ (two.size(), 1u);
    EXPECT_FLOAT_EQ (two[0].beatInterval, 0.5f);

    std::vector<float> beats;
    for (int k = 0; k < 20; ++k)
        beats.push_back (0.5f * k);
    // Beat 5 moves from 2.5 s to 2.521 s while its neighbours stay on the grid.
    beats[5] += 0.021f;
    auto regions = PostprocessingChain::findConstantRegions (beats);
    ASSERT_EQ (regions.size(), 1u);
    EXPECT_EQ (regions[0].lastBeat, 19);

    beats[12] -= 0.021f;
    regions = PostprocessingChain::findConstantRegions (beats);
    // Only the least number of regions is fixed; where the split falls is left open. What must
    // hold is that the regions cover beats 0 to 19 and that each starts on the beat where the one
    // before ended.
    ASSERT_GE (regions.size(), 2u);
    EXPECT_EQ (regions[0].firstBeat, 0);
    for (size_t i = 1; i < regions.size(); ++i)
        EXPECT_EQ (regions[i].firstBeat, regions[i - 1].lastBeat);
    EXPECT_EQ (regions.back().lastBeat, 19);
}

TEST (BeatDecoderTests, PurgeKeepsLongRegionsNearTheLongestInFirstBeatOrder)
{
    const float reference = 0.5f;
    // The neighbouring float values test the edges of the 0.01 s tolerance: the lower bound
    // belongs to the range, the upper one does not. The two ASSERTs below confirm that rounding
    // left the values on the intended side.
    const float justAbove = std::nextafter ((float) (reference + 0.01), 1.0f);    // >= v_ref + 0.01
    const float justAtLower = std::nextafter ((float) (reference - 0.01), 1.0f);  // >= v_ref - 0.01
    ASSERT_GE ((double) justAbove, (double) reference + 0.01);
    ASSERT_GE ((double) justAtLower, (double) reference - 0.01);
    const float belowLower = std::nextafter (justAtLower, 0.0f);

    std::vector<ConstantBeatRegion> regions {
        { 80, 90, justAtLower }, { 0, 20, reference }, { 20, 40, reference }, // the first of equal lengths leads
        { 40, 50, justAbove }, { 50, 57, reference }, { 57, 80, belowLower },
    };
    const auto chosen = purgeInsignificantRegions (regions);
    // The region from 57 to 80 spans 23 beats, more than the 20 of the reference regions, so it
    // leads although its interval is the odd one.
    EXPECT_EQ (chosen.firstBeat, 57);

    regions = { { 80, 90, justAtLower }, { 0, 20, reference }, { 20, 40, reference }, { 40, 50, justAbove }, { 50, 57, reference } };
    EXPECT_EQ (purgeInsignificantRegions (regions).firstBeat, 0);
    // The region at 40 is dropped for its interval and the one at 50 because it spans only 7
    // beats. The one at 80 spans 10 and stays, and moves from the front of the input to its place
    // by first beat.
    ASSERT_EQ (regions.size(), 3u);
    EXPECT_EQ (regions[0].firstBeat, 0);
    EXPECT_EQ (regions[1].firstBeat, 20);
    EXPECT_EQ (regions[2].firstBeat, 80);

    // Nothing long enough: the longest alone.
    regions = { { 0, 3, 0.5f }, { 3, 7, 0.6f } };
    EXPECT_EQ (purgeInsignificantRegions (regions).firstBeat, 3);
    ASSERT_EQ (regions.size(), 1u);
    EXPECT_EQ (regions[0].lastBeat, 7);
}

TEST (BeatDecoderTests, TempoSnapsToWholeBeatsPerMinuteOnlyWhenTheGridHolds)
{
    struct Case
    {
        double bpm;
        int count;
        double expected;
        double tolerance;
        bool sample;
    };
    // At exactly 120 BPM, 199 intervals take 9950 frames. The first case spans 9952, 20 ms off at
    // the end, and snaps; the second spans 9945, 50 ms off, and keeps its tempo. The shorter cases
    // end before 30 s: 49 intervals should take 2450 frames, and there 2455 still snaps while 2460
    // does not.
    const Case cases[] = {
        { 119.97, 200, 120.0, 0.0, false },
        { 120.06, 200, 120.06, 0.01, false },
        { 119.75, 50, 120.0, 0.0, true },
        { 119.5, 50, 119.5, 0.03, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bpm);
        const auto beats = beatsAt (c.bpm, 2.0, c.count);
        auto decoded = decode (activationsFor (beats, beats.back().secs + 1.0));
        ASSERT_TRUE (decoded.ok);
        ASSERT_EQ (decoded.chain.results.beatTimes.size(), (size_t) c.count);
        // A tolerance of 0 marks the cases that must snap, where the result has to be the whole
        // number itself.
        if (c.tolerance == 0.0)
            EXPECT_EQ (decoded.chain.bpm, (float) c.expected);
        else
            EXPECT_NEAR (decoded.chain.bpm, c.expected, c.tolerance);
        // The sample rule writes one debug line, which is how the test can tell which rule was
        // used.
        EXPECT_EQ (decoded.debugLines.size(), c.sample ? 1u : 0u);
    }
}

TEST (BeatDecoderTests, BeatsEndingBefore30SecondsUseTheSampleRule)
{
    // 120 BPM; the last beat at 29.99 s or at 30.0 s.
    for (const double first : { 0.49, 0.5 })
    {
        SCOPED_TRACE (first);
        const auto beats = beatsAt (120.0, first, 60);
        auto decoded = decode (activationsFor (beats, 31.0));
        ASSERT_TRUE (decoded.ok);
        const bool sample = first < 0.5;
        // Repeats the arithmetic of a frame number times 0.01f, since exact comparison with a
        // differently rounded float would fail.
        EXPECT_EQ (decoded.chain.results.beatTimes.back(), (float) std::lround (beats.back().secs * 100) * 0.01f);
        ASSERT_EQ (decoded.debugLines.size(), sample ? 1u : 0u);
        if (sample)
        {
            EXPECT_EQ (decoded.debugLines[0], "Sample beat grid");
            EXPECT_EQ (decoded.chain.gridOriginSecs, 49 * 0.01f);
        }
        else
        {
            // The origin is not folded back to 0 by one beat of 0.5 s, because the downbeat itself
            // lies at 0.5 s.
            EXPECT_EQ (decoded.chain.gridOriginSecs, 50 * 0.01f);
        }
        EXPECT_EQ (decoded.chain.bpm, 120.0f);
    }
}

TEST (BeatDecoderTests, GridOriginIsTheFirstDecodedDownbeat)
{
    struct Case
    {
        const char* what;
        double firstSecs;
        int firstNumber;
        int beatsPerBar;
        float expected;
    };
    // A beat lasts 0.5 s, so a bar is 2 s in 4/4 and 1.5 s in 3/4, and the origin is the first
    // downbeat less whole bars. A first beat numbered 4 at 2.13 s puts the downbeat at 2.63 s,
    // hence 0.63; in 3/4 a beat numbered 2 at 2.3 s puts it at 3.3 s, less two bars, 0.3.
    const Case cases[] = {
        { "phase -0.005 snaps to 0", 1.995, 1, 4, 0.0f },
        { "a first beat numbered 3 moves it two beats", 1.995, 3, 4, 1.0f },
        { "positive phase", 2.13, 1, 4, 0.13f },
        { "downbeats one beat after a phase", 2.13, 4, 4, 0.63f },
        { "phase -0.2 of 0.5 s", 2.3, 1, 4, 0.3f },
        // Bars of three beats are folded by three beats, not four.
        { "3/4: a downbeat at 2.13 s", 2.13, 1, 3, 0.63f },
        { "3/4: a first beat numbered 2 at 1.995 s", 1.995, 2, 3, 0.0f },
        { "3/4: a first beat numbered 2 at 2.3 s", 2.3, 2, 3, 0.3f },
        { "3/4: phase -0.2, the downbeat a bar on", 2.8, 1, 3, 1.3f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto beats = beatsAt (120.0, c.firstSecs, 100, c.firstNumber, c.beatsPerBar);
        auto decoded = decode (activationsFor (beats, beats.back().secs + 1.0), (uint32_t) c.beatsPerBar);
        ASSERT_TRUE (decoded.ok);
        EXPECT_EQ (decoded.chain.bpm, 120.0f);
        EXPECT_NEAR (decoded.chain.gridOriginSecs, c.expected, 1e-5);

        // Every decoded downbeat lies on a bar line of the stored grid.
        const double bar = c.beatsPerBar * 0.5;
        for (size_t b = 0; b < decoded.chain.results.beatTimes.size(); ++b)
        {
            if (decoded.chain.results.beatNumbers[b] == 1)
            {
                // std::remainder measures to the nearest bar line on either side, so a downbeat
                // just before one gives a small negative number and not almost a whole bar. The
                // limit is one 10 ms frame plus some rounding.
                ASSERT_NEAR (std::remainder (decoded.chain.results.beatTimes[b] - decoded.chain.gridOriginSecs, bar), 0.0, 0.011) << b;
            }
        }
    }
}

TEST (BeatDecoderTests, BeatsAtTheEdgesAndTooFewBeats)
{
    // A beat range open at frame 0 and one open at the last frame are still beats.
    Matrix edges (6, 3);
    // Six frames, one row of three values each: a downbeat in frame 0, a beat in frame 5 and
    // nothing between. Two beats are the fewest that give a region, so this also succeeds.
    edges << 0.01f, 0.01f, 0.98f, 0.98f, 0.01f, 0.01f, 0.98f, 0.01f, 0.01f, 0.98f, 0.01f, 0.01f,
        0.98f, 0.01f, 0.01f, 0.01f, 0.98f, 0.01f;
    auto decoded = decode (edges);
    ASSERT_TRUE (decoded.ok);
    EXPECT_EQ (decoded.chain.results.beatTimes, (std::vector<float> { 0.0f, 5 * 0.01f }));
    EXPECT_EQ (decoded.chain.results.beatNumbers, (std::vector<int32_t> { 1, 2 }));

    // One beat: no region, no grid.
    decoded = decode (activationsFor ({ { 0.5, 1 } }, 2.0));
    EXPECT_FALSE (decoded.ok);
    // Both results stay at -1, which a caller can tell from a real tempo or origin, as neither is
    // negative.
    EXPECT_EQ (decoded.chain.bpm, -1.0f);
    EXPECT_EQ (decoded.chain.gridOriginSecs, -1.0f);

    // No frames.
    EXPECT_FALSE (decode (Matrix (0, 3)).ok);

    // Activations that are not numbers give no grid or a usable one, never a poisoned one.
    Matrix poisoned = activationsFor (beatsAt (120.0, 0.5, 8), 5.0);
    // Only the beat column is spoiled. The test leaves open whether decoding succeeds, and checks
    // the numbers only when it does.
    poisoned.col (1).setConstant (std::nanf (""));
    decoded = decode (poisoned);
    if (decoded.ok)
    {
        EXPECT_TRUE (std::isfinite (decoded.chain.bpm) && decoded.chain.bpm > 0.0f);
        EXPECT_TRUE (std::isfinite (decoded.chain.gridOriginSecs));
    }
}
