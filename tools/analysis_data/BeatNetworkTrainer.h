#pragma once

#include "engine/mir/ActivationModel.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

/** Training of the beat activation network on the CPU: three bidirectional peephole LSTM
    layers and a dense softmax over no beat, beat and downbeat, the layout ActivationModel
    reads. All parameters live in one flat float vector laid out file by file, so the
    optimiser, the checkpoints and the reductions see one array; export writes the 92 files
    through mir::npy.

    Reproducibility is the contract: the same settings and sequences give the same bytes at
    any thread count (each sequence's gradient is computed whole by one worker, the sums are
    taken in sequence order), and a run stopped at a checkpoint and resumed gives the bytes of
    the unbroken run. */
namespace kelvo::tools::analysis_data
{
/** Where one parameter file's values lie in the flat vector (C order). A vector has
    `columns` == 0 and `rows` values. */
struct ParameterBlock
{
    juce::String fileName; ///< e.g. "flfik.kvd"
    Eigen::Index rows = 0;
    Eigen::Index columns = 0;
    size_t offset = 0;

    size_t size() const { return (size_t) (columns == 0 ? rows : rows * columns); }
};

/** The 92 files of a network taking rows of `inputWidth` features with `units` units in each
    direction of each layer, in the order the engine reads them. */
class BeatNetworkLayout
{
public:
    BeatNetworkLayout (Eigen::Index inputWidth, Eigen::Index units);

    Eigen::Index inputWidth() const { return width; }
    Eigen::Index units() const { return unitCount; }
    size_t parameterCount() const { return count; }
    const std::vector<ParameterBlock>& blocks() const { return parameterBlocks; }

    /** The block of "flfik.kvd" and the like; throws std::invalid_argument for another name. */
    const ParameterBlock& block (const juce::String& fileName) const;

    /** The parameters as the engine's network takes them. Throws std::invalid_argument when
        `parameters` is not parameterCount() long. */
    mir::ActivationModel::Weights weights (const std::vector<float>& parameters) const;

private:
    Eigen::Index width, unitCount;
    size_t count = 0;
    std::vector<ParameterBlock> parameterBlocks;
};

/** One training sequence: its feature rows (T × inputWidth) and per-frame targets (T × 3,
    columns no beat, beat, downbeat). A target row is a weighted class distribution: its sum
    is the frame's weight in the loss (0 leaves a frame out, e.g. inside a silence). */
struct TrainingSequence
{
    mir::Matrix features;
    mir::Matrix targets;
};

/** Targets from per-frame classes (0 none, 1 beat, 2 downbeat) and counted flags: a beat
    frame gets weight `beatWeight` on its class, its two neighbours half of it shared with
    "no beat", every other counted frame weight 1 on "no beat". */
mir::Matrix beatTargets (const std::vector<uint8_t>& classes, const std::vector<uint8_t>& counted, float beatWeight);

/** The loss Σ_t Σ_c −target[t][c] · log p[t][c] of one sequence, and, when `gradient` is not
    null, its gradient added into `gradient` (parameterCount() long). Computed in Scalar (float
    to train, double to check the gradient against finite differences). Any thread. */
template <typename Scalar>
double sequenceLoss (const BeatNetworkLayout& layout, const std::vector<Scalar>& parameters,
                     const mir::Matrix& features, const mir::Matrix& targets, std::vector<Scalar>* gradient);

/** The network's softmax output (T × 3) for `features`, in float as the engine runs it. */
mir::Matrix forwardActivations (const BeatNetworkLayout& layout, const std::vector<float>& parameters,
                                const mir::Matrix& features);

/** The largest logit spread of the dense layer over class pairs (i, j) for inputs in (−1, 1):
    Σ_k |W_ki − W_kj| + |b_i − b_j|. Below 80 no class's softmax value underflows to 0 in float. */
double logitSpread (const mir::Matrix& denseWeights, const std::array<float, 3>& denseBias);

/** The bound the trainer keeps: every dense weight within ±25 / D3 and every bias within
    ±7.5, so that the spread stays at most 65. */
void constrainDenseLayer (const BeatNetworkLayout& layout, std::vector<float>& parameters);

/** Writes the 92 files into `folder` through mir::npy ('<f4', C order), creating it. Throws
    std::runtime_error naming the file that could not be written. */
void exportNetwork (const BeatNetworkLayout& layout, const std::vector<float>& parameters, const juce::File& folder);

/** Everything that decides a run's bytes, except `threads`, which only decides its speed. */
struct TrainerSettings
{
    Eigen::Index inputWidth = 314;
    Eigen::Index units = 25;
    uint64_t seed = 1;
    int passes = 10;           ///< passes over the training sequences
    int batchSize = 8;         ///< sequences per optimiser step
    double learningRate = 0.002;
    double finalLearningRate = 0.0002; ///< reached by cosine decay at the last step
    double gradientNormLimit = 5.0;    ///< per-frame gradient norm above which a step is scaled down
    int threads = 1;           ///< workers summing a batch; changes no result
    /** The caller's digest of what the sequences were made from; a checkpoint of other data
        is refused like one of other settings. */
    uint64_t dataFingerprint = 0;
};

/** Trains one network with Adam over a fixed list of sequences. Not thread-safe itself; it
    runs its own workers inside each step. */
class BeatNetworkTrainer
{
public:
    explicit BeatNetworkTrainer (const TrainerSettings& settings);

    /** Fresh parameters drawn from the seed: weights uniform in ±0.1, forget gate biases 1,
        other biases 0, then the dense bound applied. */
    void initialise();

    /** The loss of `batch` summed over its frames and its gradient summed into `gradient`
        (resized and zeroed first), each sequence by one of `threads` workers, summed in
        sequence order whatever the thread count. */
    double batchGradient (const std::vector<const TrainingSequence*>& batch, std::vector<float>& gradient,
                          int threads) const;

    /** Runs steps until every pass over `sequences` is done or `stepLimit` more steps have run
        (a negative limit runs to the end); writes a checkpoint to `checkpoint` (when it is
        not the null File) after every `checkpointEvery` steps and at the end. Returns true
        when training is complete. `progress`, when set, is called after each step with the
        step number and the batch's mean frame loss. */
    bool train (const std::vector<TrainingSequence>& sequences, const juce::File& checkpoint = {},
                int checkpointEvery = 50, int64_t stepLimit = -1,
                const std::function<void (int64_t step, double loss)>& progress = {});

    /** Number of steps the whole run takes over `sequenceCount` sequences. */
    int64_t totalSteps (size_t sequenceCount) const;

    /** The step the next train() call starts at. */
    int64_t nextStep() const { return step; }

    /** Checkpoints hold the settings that change results, the step, the parameters and the
        optimiser's moments. load() throws std::runtime_error naming the file when it is not a
        checkpoint of these settings. */
    void saveCheckpoint (const juce::File& file) const;
    void loadCheckpoint (const juce::File& file);

    const BeatNetworkLayout& layout() const { return networkLayout; }
    const TrainerSettings& settings() const { return trainerSettings; }

    std::vector<float> parameters;

private:
    /** The sequences of step `s`: pass s / stepsPerPass, shuffled by (seed, pass). */
    std::vector<size_t> batchOf (int64_t s, size_t sequenceCount) const;
    void applyAdam (const std::vector<float>& gradient, double frames, int64_t s, int64_t total);

    TrainerSettings trainerSettings;
    BeatNetworkLayout networkLayout;
    std::vector<float> firstMoments, secondMoments;
    int64_t step = 0;
};
} // namespace kelvo::tools::analysis_data
