/*
 * Builds a compact Viterbi decoder from sparse transition tables and runs it over per-frame
 * activations. fromTables checks the tables and groups the states by their number of predecessors;
 * this grouping fixes the layout of a back-pointer row, which decode writes and backPointerOf
 * reads, so the three must agree. The order for each song is reset, computeLogDensities, decode:
 * reset clears the densities and sets the starting scores, and decode leaves its final scores in
 * their place.
 */
#include "engine/mir/HiddenMarkovModel.h"

#include "engine/mir/Npy.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvo::mir
{
namespace
{
    // Marks a state that no path reaches. Adding ordinary log values to a number of this size does
    // not change it, so a path from such a state does not win the strict comparisons in decode.
    constexpr double floorScore = std::numeric_limits<double>::lowest();

    template <typename T>
    std::vector<T> readTable (const juce::File& file)
    {
        auto array = npy::read<T> (file);
        ParameterFile::require (array.shape.size() == 1, file,
                                "expected a 1-D array, found " + juce::String ((int) array.shape.size()) + "-D");
        return std::move (array.values);
    }

    void requireLength (size_t length, size_t expected, const juce::File& file, const juce::String& what)
    {
        ParameterFile::require (length == expected, file,
                                "expected " + juce::String ((juce::uint64) expected) + " values (" + what + "), found "
                                    + juce::String ((juce::uint64) length));
    }
} // namespace

HiddenMarkovModel HiddenMarkovModel::load (const juce::File& folder)
{
    Tables tables;
    tables.transitionStates = readTable<uint32_t> (folder.getChildFile ("hts.kvd"));
    tables.transitionPointers = readTable<uint32_t> (folder.getChildFile ("htpt.kvd"));
    tables.transitionProbabilities = readTable<double> (folder.getChildFile ("htpr.kvd"));
    tables.observationPointers = readTable<uint32_t> (folder.getChildFile ("hopt.kvd"));
    tables.statePositions = readTable<double> (folder.getChildFile ("hsp.kvd"));
    tables.stateTempi = readTable<int64_t> (folder.getChildFile ("hst.kvd"));
    return fromTables (std::move (tables), folder);
}

HiddenMarkovModel HiddenMarkovModel::fromTables (Tables tables, const juce::File& folder)
{
    const auto pointersFile = folder.getChildFile ("htpt.kvd");
    const auto& pointers = tables.transitionPointers;
    ParameterFile::require (pointers.size() >= 2, pointersFile, "expected at least 2 values (N + 1 with N >= 1)");

    // The transitions into state s lie from pointers[s] up to, not including, pointers[s + 1].
    // Pointers 0, 1, 3 mean that state 0 has one predecessor and state 1 has two.
    const size_t n = pointers.size() - 1;
    const size_t m = tables.transitionStates.size();
    ParameterFile::require (pointers.front() == 0, pointersFile, "the first pointer is not 0");
    ParameterFile::require (pointers.back() == m, pointersFile,
                            "the last pointer is not the number of transitions " + juce::String ((juce::uint64) m));

    // With the first pointer 0 and the last m, pointers that do not fall all stay within the
    // transitions. The order is checked before the unsigned subtraction, which would wrap on a
    // fall.
    for (size_t s = 0; s < n; ++s)
    {
        ParameterFile::require (pointers[s] <= pointers[s + 1], pointersFile,
                                "pointers fall at state " + juce::String ((juce::uint64) s));
        ParameterFile::require (pointers[s + 1] - pointers[s] <= maximumPredecessors, pointersFile,
                                "state " + juce::String ((juce::uint64) s) + " has more than "
                                    + juce::String ((int) maximumPredecessors) + " predecessors");
    }

    const auto statesFile = folder.getChildFile ("hts.kvd");
    // decode uses these values as indices into the scores without a further check.
    for (auto state : tables.transitionStates)
        ParameterFile::require (state < n, statesFile,
                                "predecessor " + juce::String (state) + " is not below N = " + juce::String ((juce::uint64) n));

    const auto probabilitiesFile = folder.getChildFile ("htpr.kvd");
    requireLength (tables.transitionProbabilities.size(), m, probabilitiesFile, "one per transition");
    for (auto p : tables.transitionProbabilities)
        ParameterFile::require (std::isfinite (p) && p >= 0.0, probabilitiesFile,
                                "holds a probability that is negative or not finite");

    const auto observationFile = folder.getChildFile ("hopt.kvd");
    requireLength (tables.observationPointers.size(), n, observationFile, "one per state");
    // An observation pointer picks a column of logDensities, so this limit must equal what
    // getNumDensities returns for the same N.
    const uint32_t densities = n == beatOnlyStateCount ? 2 : 3;
    for (auto pointer : tables.observationPointers)
        ParameterFile::require (pointer < densities, observationFile,
                                "observation pointer " + juce::String (pointer) + " is not below "
                                    + juce::String (densities));

    const auto positionsFile = folder.getChildFile ("hsp.kvd");
    requireLength (tables.statePositions.size(), n, positionsFile, "one per state");
    // The upper limit lets decode convert the truncated position to int32_t and add 1 without
    // overflow.
    for (auto position : tables.statePositions)
        ParameterFile::require (std::isfinite (position) && position >= 0.0
                                    && position < (double) std::numeric_limits<int32_t>::max(),
                                positionsFile, "holds a position that is negative, too large or not finite");

    requireLength (tables.stateTempi.size(), n, folder.getChildFile ("hst.kvd"), "one per state");

    HiddenMarkovModel model;
    model.observationPointers = std::move (tables.observationPointers);
    model.transitionStates = std::move (tables.transitionStates);
    model.transitionPointers = std::move (tables.transitionPointers);
    model.transitionLogProbabilities = std::move (tables.transitionProbabilities);
    // A probability of 0 becomes minus infinity, so its transition never wins.
    for (auto& p : model.transitionLogProbabilities)
        p = std::log (p);
    model.statePositions = std::move (tables.statePositions);
    model.stateTempi = std::move (tables.stateTempi);

    size_t singlePredecessorStates = 0;
    model.backPointerSlots.resize (n, 0);
    for (size_t s = 0; s < n; ++s)
    {
        // Slots count up separately for the two kinds of state, in ascending state order. If
        // states 0, 1 and 2 have 1, 3 and 1 predecessors, states 0 and 2 get bits 0 and 1, and
        // state 1 gets choice byte 0.
        const auto count = model.transitionPointers[s + 1] - model.transitionPointers[s];
        const auto first = model.transitionPointers[s];
        if (count == 1)
        {
            model.backPointerSlots[s] = (uint32_t) singlePredecessorStates++;
            model.singles.states.push_back ((uint32_t) s);
            // Predecessor, observation and probability are copied side by side so that the loop in
            // decode needs no lookup through the pointer table.
            model.singles.predecessors.push_back (model.transitionStates[first]);
            model.singles.observations.push_back (model.observationPointers[s]);
            model.singles.logProbabilities.push_back (model.transitionLogProbabilities[first]);
        }
        else if (count > 1)
        {
            model.backPointerSlots[s] = (uint32_t) model.multiplePredecessorStates++;
            model.multiplePredecessorStateList.push_back ((uint32_t) s);
        }
        else
        {
            model.statesWithoutPredecessors.push_back ((uint32_t) s);
        }
    }
    // Rounded up to whole bytes: 10 states need 2. The choice bytes follow them in the same row.
    model.bitBytesPerFrame = (singlePredecessorStates + 7) / 8;

    // Comes after the tables are in place, as the scores are sized from transitionPointers.
    model.reset();
    return model;
}

void HiddenMarkovModel::reset()
{
    results = {};
    logDensities.resize (0, 0);
    currentScores.clear();
    previousScores.clear();

    // A default-built model has no pointers and keeps its scores empty, so its decode returns
    // without a path.
    if (transitionPointers.size() >= 2)
    {
        const auto n = transitionPointers.size() - 1;
        // These are the scores before the first frame: decode applies a transition on the way into
        // frame 0 too.
        previousScores.assign (n, std::log (1.0 / (double) n));
        currentScores.assign (n, 0.0);
    }
}

void HiddenMarkovModel::computeLogDensities (const Matrix& activations)
{
    jassert (activations.cols() == 3);
    const auto frames = activations.rows();
    // With a lambda of 16 the no-beat activation is divided by 15: 0.9 gives ln 0.06, about -2.81.
    // An activation of 0 gives minus infinity, which rules out the states using that density in
    // this frame.
    const auto noBeatScale = (float) (observationLambda - 1);
    logDensities.resize (frames, getNumDensities());

    for (Eigen::Index t = 0; t < frames; ++t)
    {
        logDensities (t, 0) = std::log (activations (t, 0) / noBeatScale);

        if (getNumDensities() == 2)
        {
            // Beat and downbeat count together here: 0.2 and 0.5 give ln 0.7.
            logDensities (t, 1) = std::log (activations (t, 1) + activations (t, 2));
        }
        else
        {
            logDensities (t, 1) = std::log (activations (t, 1));
            logDensities (t, 2) = std::log (activations (t, 2));
        }
    }
}

// Looks up which predecessor a frame's row recorded for `state`. Where no transition beat the
// floor, the answer is state 0, so backtracking always has a valid state to go on from.
uint32_t HiddenMarkovModel::backPointerOf (const uint8_t* row, uint32_t state) const noexcept
{
    const auto first = transitionPointers[state];
    const auto count = transitionPointers[state + 1] - first;
    const auto slot = backPointerSlots[state];

    if (count == 1)
        return ((row[slot / 8] >> (slot % 8)) & 1) != 0 ? transitionStates[first] : 0;

    if (count > 1)
    {
        // Choices count from 1: with first = 40, a choice of 3 means transition 42.
        const auto choice = row[bitBytesPerFrame + slot];
        return choice != 0 ? transitionStates[first + choice - 1u] : 0;
    }

    return 0;
}

void HiddenMarkovModel::decode()
{
    const auto n = getNumStates();
    const auto frames = (size_t) logDensities.rows();
    results = {};

    // Scores that were never set, or were sized for another N, end here with the results already
    // emptied.
    if (n == 0 || frames == 0 || previousScores.size() != n || currentScores.size() != n)
        return;

    const auto rowBytes = getBackPointerBytesPerFrame();
    std::vector<uint8_t> backPointers (frames * rowBytes, 0);

    const auto* pointers = transitionPointers.data();
    const auto* predecessors = transitionStates.data();
    const auto* logProbabilities = transitionLogProbabilities.data();
    const auto* observation = observationPointers.data();

    const auto singleCount = singles.states.size();
    const auto* singleStates = singles.states.data();
    const auto* singlePredecessors = singles.predecessors.data();
    const auto* singleObservations = singles.observations.data();
    const auto* singleLogProbabilities = singles.logProbabilities.data();

    for (size_t t = 0; t < frames; ++t)
    {
        const double* densities = logDensities.row ((Eigen::Index) t).data();
        uint8_t* bits = backPointers.data() + t * rowBytes;
        uint8_t* choices = bits + bitBytesPerFrame;
        const double* previous = previousScores.data();
        double* current = currentScores.data();

        // One predecessor: the score wins when it beats the floor, as a strict comparison with
        // the floor as the best so far decides.
        for (size_t i = 0; i < singleCount; i += 8)
        {
            // Eight list entries fill one byte, entry i + j in bit j, and the last group may be
            // shorter. This matches slot / 8 and slot % 8 in backPointerOf: slot 13 is bit 5 of
            // byte 1.
            const auto chunk = std::min<size_t> (8, singleCount - i);
            uint8_t pendingBits = 0;

            for (size_t j = 0; j < chunk; ++j)
            {
                const auto k = i + j;
                const double score = (previous[singlePredecessors[k]] + singleLogProbabilities[k])
                                     + densities[singleObservations[k]];
                // Also false for minus infinity and NaN, which are replaced by the floor.
                const bool won = score > floorScore;
                current[singleStates[k]] = won ? score : floorScore;
                pendingBits |= (uint8_t) ((won ? 1u : 0u) << j);
            }

            bits[i / 8] = pendingBits;
        }

        // The list is in slot order, so `choices` must move on by one byte for each state, even
        // when no transition won.
        for (auto s : multiplePredecessorStateList)
        {
            const auto first = pointers[s];
            const auto end = pointers[s + 1];
            const double density = densities[observation[s]];
            double best = floorScore;
            uint8_t choice = 0;

            for (auto k = first; k < end; ++k)
            {
                // Without a branch: which transition wins is hard to predict.
                const double score = (previous[predecessors[k]] + logProbabilities[k]) + density;
                // Being strict, this keeps the earliest of equally good transitions and leaves the
                // choice at 0 when none beats the floor.
                const bool better = score > best;
                best = better ? score : best;
                choice = better ? (uint8_t) (k - first + 1) : choice;
            }

            current[s] = best;
            *choices++ = choice;
        }

        // The starting score of these states therefore counts only for transitions into the first
        // frame.
        for (auto s : statesWithoutPredecessors)
            current[s] = floorScore;

        // This frame's scores become the next one's input, which is why both raw pointers are
        // fetched anew in each round.
        std::swap (currentScores, previousScores);
    }

    // After the last swap the final scores are in previousScores; both hold them from here on.
    currentScores = previousScores;

    // The lowest index wins a tie, so state 0 is taken when all scores are at the floor.
    uint32_t state = 0;
    for (uint32_t s = 1; s < n; ++s)
        if (currentScores[s] > currentScores[state])
            state = s;

    results.path.resize (frames);
    results.beatNumbers.resize (frames);
    results.tempi.resize (frames);

    // Each row gives the state of the frame before it, so the path is filled from the end. The
    // lookup in row 0 yields the state before the first frame, which is not stored. Testing t
    // before the decrement stops the unsigned counter at 0.
    for (size_t t = frames; t-- > 0;)
    {
        results.path[t] = state;
        // A position of 2.75 gives beat number 3.
        results.beatNumbers[t] = (int32_t) std::trunc (statePositions[state]) + 1;
        results.tempi[t] = stateTempi[state];
        state = backPointerOf (backPointers.data() + t * rowBytes, state);
    }
}
} // namespace kelvo::mir
