#pragma once

#include "engine/mir/ParameterFile.h"

#include <juce_core/juce_core.h>

#include <Eigen/Core>

#include <cstdint>
#include <vector>

namespace kelvo::mir
{
/** The bar-position and tempo state space of the beat decoder, read from its six table files,
    and its Viterbi decoding of the network's per-frame activations.

    Back-pointers are kept compactly, since a whole song's table is held until backtracking: a
    state with one predecessor needs one bit (whether anything beat the floor score), a state
    with several a byte (which of its at most 255 transitions won, 0 for none), a state with none
    no storage. The decoded path is exactly that of a table of T × N 32-bit pointers.

    The tables are fixed once the model is built (decoding keeps its own arrangement of them);
    only the results, the log-densities and the scores change. A model is used by one analysis
    worker at a time; copies are independent. */
class HiddenMarkovModel
{
public:
    /** The decoded state and its bar position and tempo, one entry per frame. */
    struct Results
    {
        std::vector<uint32_t> path;
        std::vector<int32_t> beatNumbers; // integer part of the state's position, plus 1
        std::vector<int64_t> tempi;
    };

    /** The contents of the six table files, as read. */
    struct Tables
    {
        std::vector<uint32_t> transitionStates;       // "hts.kvd"
        std::vector<uint32_t> transitionPointers;     // "htpt.kvd"
        std::vector<double> transitionProbabilities;  // "htpr.kvd"
        std::vector<uint32_t> observationPointers;    // "hopt.kvd"
        std::vector<double> statePositions;           // "hsp.kvd"
        std::vector<int64_t> stateTempi;              // "hst.kvd"
    };

    using LogDensities = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

    /** A state space of exactly this many states has no downbeat density: two per frame. */
    static constexpr size_t beatOnlyStateCount = 3719;
    static constexpr int32_t defaultObservationLambda = 16;
    static constexpr size_t maximumPredecessors = 255;

    /** An empty model of no states. */
    HiddenMarkovModel() = default;

    /** Reads "hts.kvd", "htpt.kvd", "htpr.kvd", "hopt.kvd", "hsp.kvd" and "hst.kvd" from
        `folder`, in this order, and builds the model from them (see fromTables). */
    static HiddenMarkovModel load (const juce::File& folder);

    /** Checks the tables and builds the model with the initial distribution set. Throws an
        AnalysisParameterError naming the offending file in `folder` when an array has the
        wrong length, a pointer or index leaves its table, a probability is negative or not
        finite, a position is negative or not finite, or a state has more than 255
        predecessors. */
    static HiddenMarkovModel fromTables (Tables tables, const juce::File& folder);

    /** Empties the results and the work space, then sets the initial distribution ln (1 / N). */
    void reset();

    /** Fills `logDensities` from activations (T × 3: no beat, beat, downbeat). */
    void computeLogDensities (const Matrix& activations);

    /** Decodes `logDensities` into `results`; an empty path when there are no frames. */
    void decode();

    size_t getNumStates() const noexcept { return observationPointers.size(); }

    /** 2 for the beat-only state space, else 3. */
    int getNumDensities() const noexcept { return getNumStates() == beatOnlyStateCount ? 2 : 3; }

    /** What one frame of the back-pointer table takes while decoding. */
    size_t getBackPointerBytesPerFrame() const noexcept { return bitBytesPerFrame + multiplePredecessorStates; }

    Results results;
    std::vector<uint32_t> observationPointers;
    LogDensities logDensities;
    std::vector<uint32_t> transitionStates;
    std::vector<uint32_t> transitionPointers;
    std::vector<double> transitionLogProbabilities;
    int32_t observationLambda = defaultObservationLambda;
    std::vector<double> statePositions;
    std::vector<int64_t> stateTempi;
    std::vector<double> currentScores;
    std::vector<double> previousScores;

private:
    uint32_t backPointerOf (const uint8_t* row, uint32_t state) const noexcept;

    // Per state, its bit index (one predecessor) or byte index (several) within a frame's row.
    std::vector<uint32_t> backPointerSlots;

    // The states by their number of predecessors, in ascending order, so that decoding runs
    // the single-predecessor states (nearly all of them) in one tight loop.
    struct SinglePredecessorStates
    {
        std::vector<uint32_t> states, predecessors, observations;
        std::vector<double> logProbabilities;
    };
    SinglePredecessorStates singles;
    std::vector<uint32_t> multiplePredecessorStateList;
    std::vector<uint32_t> statesWithoutPredecessors;
    size_t bitBytesPerFrame = 0;
    size_t multiplePredecessorStates = 0;
};
} // namespace kelvo::mir
