/*
 * Trains a beat network, three bidirectional LSTM layers with peepholes under a three-class
 * softmax, with hand-written gradients. BeatNetworkLayout gives each named block a place in one
 * flat parameter vector, which initialisation, gradients, Adam's moments, checkpoints and export
 * all share. For each step train() picks a batch with batchOf(), batchGradient() runs
 * sequenceLoss() on its sequences in parallel, and applyAdam() updates the vector. Inside
 * sequenceLoss() a NetworkPass must go forward before it goes backward, because the backward pass
 * reads the stored activations. Batches depend only on seed, step and sequence count, so a run
 * continued from a checkpoint draws the batches it would have drawn anyway.
 */
#include "tools/analysis_data/BeatNetworkTrainer.h"

#include "engine/mir/Npy.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <random>
#include <stdexcept>
#include <thread>

namespace kelvo::tools::analysis_data
{
namespace
{
    constexpr int classes = 3;
    // File names are built from these prefixes, a direction, a unit and a kind, such as
    // "flfib.kvd". Their order also fixes the offsets in the flat vector and the index 2 * layer +
    // direction used by NetworkPass.
    constexpr const char* layerPrefixes[] = { "fl", "sl", "tl" };
    constexpr const char* directions[] = { "f", "b" };

    /** Stacked gate order inside the trainer: input, forget, cell, output. */
    constexpr const char* stackedUnits[] = { "i", "f", "c", "o" };

    template <typename S>
    using Mat = Eigen::Matrix<S, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

    template <typename S>
    using Row = Eigen::Matrix<S, 1, Eigen::Dynamic>;

    template <typename S>
    S sigmoid (S v)
    {
        return S (1) / (S (1) + std::exp (-v));
    }

    /** One direction's parameters gathered from the flat vector into owned, stacked matrices
        (columns input, forget, cell, output gate), and the blocks to scatter gradients to. */
    template <typename S>
    struct DirectionParameters
    {
        DirectionParameters (const BeatNetworkLayout& layout, const std::vector<S>& parameters, const juce::String& prefix)
        {
            // The sizes come from the blocks themselves: a cell bias has one value per unit, and
            // the cell weights have one row per input.
            const auto& probe = layout.block (prefix + "cb.kvd");
            units = probe.rows;
            inputWidth = layout.block (prefix + "ck.kvd").rows;
            // With the four gates side by side, one matrix product serves them all; gate g owns
            // the columns from g * units on.
            weights.resize (inputWidth, 4 * units);
            recurrent.resize (units, 4 * units);
            bias.resize (4 * units);

            for (int g = 0; g < 4; ++g)
            {
                const auto unit = prefix + stackedUnits[g];
                // These pointers lead into the layout's own list, so the layout has to outlive
                // this object.
                weightBlocks[g] = &layout.block (unit + "k.kvd");
                recurrentBlocks[g] = &layout.block (unit + "r.kvd");
                biasBlocks[g] = &layout.block (unit + "b.kvd");
                weights.middleCols (g * units, units) = map (parameters, *weightBlocks[g]);
                recurrent.middleCols (g * units, units) = map (parameters, *recurrentBlocks[g]);
                bias.segment (g * units, units) = map (parameters, *biasBlocks[g]);
            }

            for (int g = 0; g < 3; ++g)
            {
                // Peepholes of the input, forget and output gate; the cell input has none.
                peepholeBlocks[g] = &layout.block (prefix + (g == 0 ? "i" : g == 1 ? "f" : "o") + "p.kvd");
                peepholes[g] = map (parameters, *peepholeBlocks[g]);
            }
        }

        // Returns a copy, so later changes to the flat vector do not reach a pass that is already
        // built. A block with 0 columns is a vector and is read as a single row.
        static Mat<S> map (const std::vector<S>& parameters, const ParameterBlock& block)
        {
            const auto rows = block.columns == 0 ? 1 : block.rows;
            const auto columns = block.columns == 0 ? block.rows : block.columns;
            return Eigen::Map<const Mat<S>> (parameters.data() + block.offset, rows, columns);
        }

        // Unlike map(), this returns a view: adding to it writes straight into the flat gradient.
        static Eigen::Map<Mat<S>> mapGradient (std::vector<S>& gradient, const ParameterBlock& block)
        {
            const auto rows = block.columns == 0 ? 1 : block.rows;
            const auto columns = block.columns == 0 ? block.rows : block.columns;
            return Eigen::Map<Mat<S>> (gradient.data() + block.offset, rows, columns);
        }

        Eigen::Index units = 0, inputWidth = 0;
        Mat<S> weights, recurrent;
        Row<S> bias;
        std::array<Row<S>, 3> peepholes;
        std::array<const ParameterBlock*, 4> weightBlocks {}, recurrentBlocks {}, biasBlocks {};
        std::array<const ParameterBlock*, 3> peepholeBlocks {};
    };

    /** One direction over one sequence, keeping what the backward pass needs. */
    template <typename S>
    struct DirectionPass
    {
        explicit DirectionPass (DirectionParameters<S> p) : parameters (std::move (p)) {}

        void forward (const Mat<S>& x)
        {
            const auto u = parameters.units;
            const auto frames = x.rows();
            gates.resize (frames, 4 * u);
            // The input and bias parts of all frames are computed at once. The recurrent part has
            // to wait for the loop, as each frame needs the hidden values of the one before.
            gates.noalias() = x * parameters.weights;
            gates.rowwise() += parameters.bias;
            states.resize (frames, u);
            hidden.resize (frames, u);

            Row<S> previousHidden = Row<S>::Zero (u), previousState = Row<S>::Zero (u), recurrentPart (4 * u);

            for (Eigen::Index t = 0; t < frames; ++t)
            {
                recurrentPart.noalias() = previousHidden * parameters.recurrent;
                // A view of the row, not a copy: it holds the sums before the nonlinearity and is
                // overwritten with the gate values below.
                auto a = gates.row (t);
                a += recurrentPart;

                for (Eigen::Index k = 0; k < u; ++k)
                {
                    // The input and forget gates look at the previous state through their
                    // peepholes, but the output gate looks at the new one, so c has to be computed
                    // before o.
                    const S i = sigmoid (a[k] + previousState[k] * parameters.peepholes[0][k]);
                    const S f = sigmoid (a[u + k] + previousState[k] * parameters.peepholes[1][k]);
                    const S g = std::tanh (a[2 * u + k]);
                    const S c = g * i + previousState[k] * f;
                    const S o = sigmoid (a[3 * u + k] + c * parameters.peepholes[2][k]);
                    // The sums are no longer needed once all four gates of this unit are known.
                    // backward() works from the outputs alone, since the slope of a sigmoid is i *
                    // (1 - i) and that of tanh is 1 - g * g.
                    a[k] = i;
                    a[u + k] = f;
                    a[2 * u + k] = g;
                    a[3 * u + k] = o;
                    states (t, k) = c;
                    hidden (t, k) = std::tanh (c) * o;
                }

                previousHidden = hidden.row (t);
                previousState = states.row (t);
            }
        }

        /** Gradient of the outputs `outputGradient` (T × U) into the parameters, and into the
            input when `inputGradient` is not null. */
        void backward (const Mat<S>& x, const Mat<S>& outputGradient, std::vector<S>& gradient, Mat<S>* inputGradient)
        {
            // Needs a preceding forward() with the same x, whose gates, states and hidden values
            // it reads. Results are added to `gradient`, so the caller decides whether it starts
            // at zero.
            const auto u = parameters.units;
            const auto frames = x.rows();
            // Holds the loss gradient with respect to each gate's sum before its nonlinearity. The
            // gradients of the weights, recurrent weights, biases and inputs all follow from it
            // after the loop.
            Mat<S> preGradient (frames, 4 * u);
            Row<S> hiddenCarry = Row<S>::Zero (u), stateCarry = Row<S>::Zero (u);
            std::array<Row<S>, 3> peepholeGradient;

            for (auto& row : peepholeGradient)
                row = Row<S>::Zero (u);

            // Runs backwards in time, because a frame's gradient includes what the next frame
            // passes back through hiddenCarry and stateCarry. Both are zero at the last frame.
            for (Eigen::Index t = frames - 1; t >= 0; --t)
            {
                const auto a = gates.row (t);
                auto d = preGradient.row (t);

                for (Eigen::Index k = 0; k < u; ++k)
                {
                    const S i = a[k], f = a[u + k], g = a[2 * u + k], o = a[3 * u + k];
                    const S c = states (t, k);
                    const S previousState = t > 0 ? states (t - 1, k) : S (0);
                    const S tanhC = std::tanh (c);
                    const S dh = outputGradient (t, k) + hiddenCarry[k];
                    const S dao = dh * tanhC * o * (S (1) - o);
                    // The state affects the loss in three ways: through this frame's output,
                    // through the output gate's peephole, and through the next frame. For c = 0, o
                    // = 0.5 and dh = 1, tanh(c) is 0, so the first part is 0.5 and the peephole
                    // part is 0.
                    const S dc = dh * o * (S (1) - tanhC * tanhC) + dao * parameters.peepholes[2][k] + stateCarry[k];
                    const S dai = dc * g * i * (S (1) - i);
                    const S daf = dc * previousState * f * (S (1) - f);
                    const S dag = dc * i * (S (1) - g * g);
                    d[k] = dai;
                    d[u + k] = daf;
                    d[2 * u + k] = dag;
                    d[3 * u + k] = dao;
                    // Replaces the carry only after dc has used the old one. The previous state
                    // reached this frame through the forget gate's product and through two
                    // peepholes, hence three terms.
                    stateCarry[k] = dc * f + dai * parameters.peepholes[0][k] + daf * parameters.peepholes[1][k];
                    peepholeGradient[0][k] += dai * previousState;
                    peepholeGradient[1][k] += daf * previousState;
                    peepholeGradient[2][k] += dao * c;
                }

                // The hidden values of frame t - 1 entered all four sums of frame t, so the whole
                // row d flows back through the recurrent weights.
                hiddenCarry.noalias() = d * parameters.recurrent.transpose();
            }

            const Mat<S> weightGradient = x.transpose() * preGradient;
            Mat<S> recurrentGradient = Mat<S>::Zero (u, 4 * u);

            // Hidden row t - 1 belongs with gate row t, so the rows are paired one apart. The
            // first frame started from zeros and adds nothing, and a sequence of one frame leaves
            // this gradient at zero.
            if (frames > 1)
                recurrentGradient.noalias() = hidden.topRows (frames - 1).transpose() * preGradient.bottomRows (frames - 1);

            const Row<S> biasGradient = preGradient.colwise().sum();

            for (int g = 0; g < 4; ++g)
            {
                DirectionParameters<S>::mapGradient (gradient, *parameters.weightBlocks[g]) += weightGradient.middleCols (g * u, u);
                DirectionParameters<S>::mapGradient (gradient, *parameters.recurrentBlocks[g]) += recurrentGradient.middleCols (g * u, u);
                DirectionParameters<S>::mapGradient (gradient, *parameters.biasBlocks[g]) += biasGradient.segment (g * u, u);
            }

            for (int g = 0; g < 3; ++g)
                DirectionParameters<S>::mapGradient (gradient, *parameters.peepholeBlocks[g]) += peepholeGradient[(size_t) g];

            if (inputGradient != nullptr)
                inputGradient->noalias() = preGradient * parameters.weights.transpose();
        }

        DirectionParameters<S> parameters;
        Mat<S> gates;  // T × 4U: i, f, g, o after their nonlinearities
        Mat<S> states; // T × U
        Mat<S> hidden; // T × U
    };

    /** The whole network over one sequence. */
    template <typename S>
    class NetworkPass
    {
    public:
        NetworkPass (const BeatNetworkLayout& layoutToUse, const std::vector<S>& parameters) : layout (layoutToUse)
        {
            // The blocks are read through raw offsets, so a shorter vector would be read past its
            // end.
            if (parameters.size() != layout.parameterCount())
                throw std::invalid_argument ("a parameter vector of the wrong length");

            for (const char* prefix : layerPrefixes)
                for (const char* direction : directions)
                    passes.emplace_back (DirectionParameters<S> (layout, parameters, juce::String (prefix) + direction));

            denseWeights = DirectionParameters<S>::map (parameters, layout.block ("dld.kvd"));
            denseBias = DirectionParameters<S>::map (parameters, layout.block ("dlb.kvd"));
        }

        /** Fills `probabilities` (T × 3) and `logProbabilities`. */
        void forward (const Mat<S>& features)
        {
            // The input slots are kept after the pass because backward() needs each layer's input
            // in both time orders.
            inputs[0] = features;

            for (size_t layer = 0; layer < 3; ++layer)
            {
                auto& forwardPass = passes[2 * layer];
                auto& backwardPass = passes[2 * layer + 1];
                const Mat<S>& x = inputs[2 * layer];
                // The second direction is an ordinary pass over the frames in reverse: of 100
                // frames, its row 0 is frame 99.
                inputs[2 * layer + 1] = x.colwise().reverse();
                forwardPass.forward (x);
                backwardPass.forward (inputs[2 * layer + 1]);

                Mat<S> output (x.rows(), forwardPass.parameters.units + backwardPass.parameters.units);
                output.leftCols (forwardPass.parameters.units) = forwardPass.hidden;
                // Turned back to forward time, so that row t of both halves describes the same
                // frame.
                output.rightCols (backwardPass.parameters.units) = backwardPass.hidden.colwise().reverse();

                if (layer < 2)
                    inputs[2 * layer + 2] = std::move (output);
                else
                    top = std::move (output);
            }

            logits.noalias() = top * denseWeights;
            logits.rowwise() += denseBias;
            probabilities.resize (logits.rows(), classes);
            logProbabilities.resize (logits.rows(), classes);

            for (Eigen::Index t = 0; t < logits.rows(); ++t)
            {
                // Subtracting the maximum leaves exponents of at most 0, so exp cannot overflow
                // and the sum is at least 1. Logits 1000, 999 and 998 become 1, 0.368 and 0.135,
                // giving probabilities of about 0.665, 0.245 and 0.090.
                const S maximum = logits.row (t).maxCoeff();
                S sum = 0;

                for (int c = 0; c < classes; ++c)
                    sum += std::exp (logits (t, c) - maximum);

                for (int c = 0; c < classes; ++c)
                {
                    probabilities (t, c) = std::exp (logits (t, c) - maximum) / sum;
                    // Taken from the logits rather than from the probability, which may have
                    // underflowed to 0. A logit 200 below the maximum gives 0 in float, while its
                    // logarithm stays near -200.
                    logProbabilities (t, c) = logits (t, c) - maximum - std::log (sum);
                }
            }
        }

        // The sum over the sequence, not a mean; train() and applyAdam() divide by the target
        // weight of the batch. A frame whose targets are all zero adds nothing.
        double loss (const Mat<S>& targets) const
        {
            double total = 0.0;

            for (Eigen::Index t = 0; t < targets.rows(); ++t)
                for (int c = 0; c < classes; ++c)
                    total -= (double) targets (t, c) * (double) logProbabilities (t, c);

            return total;
        }

        // Needs a preceding forward() and adds to `gradient`. With targets (0, 2, 0) and
        // probabilities (0.5, 0.3, 0.2) the logit gradient is (1, -1.4, 0.4), which sums to zero.
        // Frames without target weight give a zero row.
        void backward (const Mat<S>& targets, std::vector<S>& gradient)
        {
            // d(−Σ y log p)/dz = p · Σ y − y for each frame.
            const Mat<S> logitGradient = probabilities.cwiseProduct (targets.rowwise().sum().replicate (1, classes)) - targets;
            DirectionParameters<S>::mapGradient (gradient, layout.block ("dld.kvd")) += top.transpose() * logitGradient;
            DirectionParameters<S>::mapGradient (gradient, layout.block ("dlb.kvd")) += logitGradient.colwise().sum();
            Mat<S> outputGradient = logitGradient * denseWeights.transpose();

            // Counts 2, 1, 0: the index is unsigned, so it is tested before it is lowered.
            for (size_t layer = 3; layer-- > 0;)
            {
                auto& forwardPass = passes[2 * layer];
                auto& backwardPass = passes[2 * layer + 1];
                const auto uf = forwardPass.parameters.units;
                const auto ub = backwardPass.parameters.units;
                const Mat<S> forwardGradient = outputGradient.leftCols (uf);
                // The second direction ran on reversed frames, so its half of the gradient is
                // reversed to match its stored activations.
                const Mat<S> backwardGradient = outputGradient.rightCols (ub).colwise().reverse();
                // The lowest layer's input is the features, which are not trained, so that product
                // is skipped.
                const bool needInput = layer > 0;
                Mat<S> forwardInputGradient, backwardInputGradient;
                forwardPass.backward (inputs[2 * layer], forwardGradient, gradient, needInput ? &forwardInputGradient : nullptr);
                backwardPass.backward (inputs[2 * layer + 1], backwardGradient, gradient,
                                       needInput ? &backwardInputGradient : nullptr);

                // Both directions read the same input, so their gradients add up, once the
                // reversed one is back in forward time. The sum is the output gradient of the
                // layer below.
                if (needInput)
                    outputGradient = forwardInputGradient + backwardInputGradient.colwise().reverse();
            }
        }

        Mat<S> probabilities, logProbabilities;

    private:
        const BeatNetworkLayout& layout;
        std::vector<DirectionPass<S>> passes;
        /** Per layer: its input in forward time, then in reversed time. */
        std::array<Mat<S>, 6> inputs;
        Mat<S> top, logits, denseWeights;
        Row<S> denseBias;
    };

    /** Portable uniform doubles in [0, 1) from the engine of the standard (its sequence is
        fixed by the standard, unlike the distributions'). */
    double uniform (std::mt19937_64& random)
    {
        // The shift leaves 53 bits, as many as a double holds exactly, so the largest result is 1
        // - 2^-53 and 1 is not reached.
        return (double) (random() >> 11) * 0x1.0p-53;
    }

    // The size of the array includes the terminating zero, so 13 bytes are written and compared.
    constexpr char checkpointMagic[] = "MWBEATTRAIN2";
} // namespace

BeatNetworkLayout::BeatNetworkLayout (Eigen::Index inputWidthToUse, Eigen::Index unitsToUse)
    : width (inputWidthToUse), unitCount (unitsToUse)
{
    if (width <= 0 || unitCount <= 0)
        throw std::invalid_argument ("a network needs a positive input width and unit count");

    // Blocks lie back to back in the order they are added. With input width 4 and 2 units, the
    // first cell takes 2 values for its bias, then 8 for its weights, then 4 for its recurrent
    // weights. A new order would change the meaning of the flat vector in existing checkpoints,
    // which store no block names.
    auto add = [this] (const juce::String& name, Eigen::Index rows, Eigen::Index columns)
    {
        parameterBlocks.push_back ({ name, rows, columns, count });
        count += parameterBlocks.back().size();
    };

    auto layerInput = width;

    for (const char* prefix : layerPrefixes)
    {
        for (const char* direction : directions)
        {
            const auto name = juce::String (prefix) + direction;

            for (const char* unit : { "c", "i", "o", "f" })
            {
                add (name + unit + "b.kvd", unitCount, 0);
                add (name + unit + "k.kvd", layerInput, unitCount);
                add (name + unit + "r.kvd", unitCount, unitCount);

                // The cell input has no peephole, so asking block() for one throws.
                if (juce::String (unit) != "c")
                    add (name + unit + "p.kvd", unitCount, 0);
            }
        }

        // The layers above the first read both directions of the layer below, joined side by side.
        layerInput = 2 * unitCount;
    }

    add ("dld.kvd", layerInput, classes);
    add ("dlb.kvd", classes, 0);
}

// Returns a reference into the layout's list, which DirectionParameters keeps as a pointer. An
// unknown name throws, so a misspelt one cannot pass as an empty block.
const ParameterBlock& BeatNetworkLayout::block (const juce::String& fileName) const
{
    for (const auto& candidate : parameterBlocks)
        if (candidate.fileName == fileName)
            return candidate;

    throw std::invalid_argument ("no network file named " + fileName.toStdString());
}

// Turns the flat vector into the engine's own weight structure without going through files. The
// same names are looked up as in training, so both see the same blocks.
mir::ActivationModel::Weights BeatNetworkLayout::weights (const std::vector<float>& parameters) const
{
    if (parameters.size() != count)
        throw std::invalid_argument ("a parameter vector of the wrong length");

    auto matrix = [&] (const juce::String& name) { return DirectionParameters<float>::map (parameters, block (name)); };

    auto gate = [&] (const juce::String& name)
    {
        mir::Gate::Weights gateWeights;
        gateWeights.bias = matrix (name + "b.kvd");
        gateWeights.peephole = matrix (name + "p.kvd");
        gateWeights.weights = matrix (name + "k.kvd");
        gateWeights.recurrentWeights = matrix (name + "r.kvd");
        return gateWeights;
    };

    mir::ActivationModel::Weights result;
    size_t next = 0;

    for (const char* prefix : layerPrefixes)
    {
        for (const char* direction : directions)
        {
            const auto name = juce::String (prefix) + direction;
            // The six entries follow layerPrefixes and then directions: entries 0 and 1 are the
            // two directions of the first layer.
            auto& layer = result.layers[next++];
            layer.cell.bias = matrix (name + "cb.kvd");
            layer.cell.weights = matrix (name + "ck.kvd");
            layer.cell.recurrentWeights = matrix (name + "cr.kvd");
            layer.inputGate = gate (name + "i");
            layer.outputGate = gate (name + "o");
            layer.forgetGate = gate (name + "f");
        }
    }

    result.denseWeights = matrix ("dld.kvd");
    const auto& bias = block ("dlb.kvd");

    for (size_t c = 0; c < classes; ++c)
        result.denseBias[c] = parameters[bias.offset + c];

    return result;
}

// Frames that are not counted keep an all-zero row and so have no part in loss or gradient. With
// classes 0, 0, 2, 0, all counted, and a beat weight of 4, the rows are (1, 0, 0), (2, 0, 2), (0,
// 0, 4) and (2, 0, 2). Class values index the columns and must stay within 0 to 2.
mir::Matrix beatTargets (const std::vector<uint8_t>& classes, const std::vector<uint8_t>& counted, float beatWeight)
{
    if (classes.size() != counted.size())
        throw std::invalid_argument ("frame classes and counted flags of different lengths");

    const auto frames = (Eigen::Index) classes.size();
    // The parameter `classes` hides the constant of the same name here, so the column count is
    // written out.
    mir::Matrix targets = mir::Matrix::Zero (frames, 3);

    for (Eigen::Index t = 0; t < frames; ++t)
        if (counted[(size_t) t] != 0)
            targets (t, 0) = 1.0f;

    // Has to follow the loop above, since it replaces the plain no-beat rows around each beat.
    for (Eigen::Index t = 0; t < frames; ++t)
    {
        const int beatClass = classes[(size_t) t];

        if (beatClass == 0 || counted[(size_t) t] == 0)
            continue;

        targets.row (t).setZero();
        targets (t, beatClass) = beatWeight;

        // A beat's neighbours are half beat: an onset a frame off is not a miss.
        for (const auto n : { t - 1, t + 1 })
            if (n >= 0 && n < frames && classes[(size_t) n] == 0 && counted[(size_t) n] != 0)
            {
                targets (n, 0) = 0.5f * beatWeight;
                targets (n, beatClass) = 0.5f * beatWeight;
            }
    }

    return targets;
}

template <typename Scalar>
double sequenceLoss (const BeatNetworkLayout& layout, const std::vector<Scalar>& parameters,
                     const mir::Matrix& features, const mir::Matrix& targets, std::vector<Scalar>* gradient)
{
    // The matrix products below rely on these sizes, so a mismatch is refused before a pass is
    // built.
    if (features.cols() != layout.inputWidth() || targets.rows() != features.rows() || targets.cols() != classes)
        throw std::invalid_argument ("a training sequence whose features or targets do not fit the network");

    NetworkPass<Scalar> pass (layout, parameters);
    const Mat<Scalar> targetValues = targets.cast<Scalar>();
    pass.forward (features.cast<Scalar>());
    const auto loss = pass.loss (targetValues);

    if (gradient != nullptr)
    {
        // Only elements that resize() adds become zero; values already there are kept and added
        // to. A caller wanting the gradient of this sequence alone passes a zeroed or empty
        // vector.
        gradient->resize (layout.parameterCount(), Scalar (0));
        pass.backward (targetValues, *gradient);
    }

    return loss;
}

// The template's body is in this source file, so other files can link only to the scalar types
// instantiated here.
template double sequenceLoss<float> (const BeatNetworkLayout&, const std::vector<float>&, const mir::Matrix&,
                                     const mir::Matrix&, std::vector<float>*);
template double sequenceLoss<double> (const BeatNetworkLayout&, const std::vector<double>&, const mir::Matrix&,
                                      const mir::Matrix&, std::vector<double>*);

mir::Matrix forwardActivations (const BeatNetworkLayout& layout, const std::vector<float>& parameters,
                                const mir::Matrix& features)
{
    if (features.cols() != layout.inputWidth())
        throw std::invalid_argument ("features whose width does not fit the network");

    NetworkPass<float> pass (layout, parameters);
    pass.forward (features);
    return pass.probabilities;
}

// The largest difference two logits can reach while each input of the dense layer stays within -1
// to 1, which holds for LSTM outputs, as tanh(c) * o. After constrainDenseLayer() it is at most
// 65, apart from rounding: with 50 rows the weights stay within 0.5, so 50 differences of up to 1
// add to a bias difference of up to 15.
double logitSpread (const mir::Matrix& denseWeights, const std::array<float, 3>& denseBias)
{
    double largest = 0.0;

    for (int i = 0; i < classes; ++i)
        for (int j = i + 1; j < classes; ++j)
        {
            double spread = std::abs ((double) denseBias[(size_t) i] - (double) denseBias[(size_t) j]);

            for (Eigen::Index k = 0; k < denseWeights.rows(); ++k)
                spread += std::abs ((double) denseWeights (k, i) - (double) denseWeights (k, j));

            largest = std::max (largest, spread);
        }

    return largest;
}

// Applied after initialisation and after each Adam step, so it bounds the weights the next forward
// pass uses. The limit shrinks with the number of rows, which keeps the total over all inputs
// within 25 per logit.
void constrainDenseLayer (const BeatNetworkLayout& layout, std::vector<float>& parameters)
{
    const auto& weights = layout.block ("dld.kvd");
    const auto& bias = layout.block ("dlb.kvd");
    const auto weightLimit = 25.0f / (float) weights.rows;

    for (size_t k = 0; k < weights.size(); ++k)
        parameters[weights.offset + k] = std::clamp (parameters[weights.offset + k], -weightLimit, weightLimit);

    for (size_t k = 0; k < bias.size(); ++k)
        parameters[bias.offset + k] = std::clamp (parameters[bias.offset + k], -7.5f, 7.5f);
}

// Writes one file per block under the block's name. A failure partway throws and leaves the files
// written so far.
void exportNetwork (const BeatNetworkLayout& layout, const std::vector<float>& parameters, const juce::File& folder)
{
    if (parameters.size() != layout.parameterCount())
        throw std::invalid_argument ("a parameter vector of the wrong length");

    if (! folder.createDirectory())
        throw std::runtime_error ("cannot create " + folder.getFullPathName().toStdString());

    for (const auto& block : layout.blocks())
    {
        // The flat vector is in C order already, as the engine takes the files.
        mir::npy::Array<float> array;
        // A block with 0 columns becomes a one-dimensional array, not a matrix with an empty side.
        array.shape = block.columns == 0 ? std::vector<uint64_t> { (uint64_t) block.rows }
                                         : std::vector<uint64_t> { (uint64_t) block.rows, (uint64_t) block.columns };
        array.values.assign (parameters.begin() + (std::ptrdiff_t) block.offset,
                             parameters.begin() + (std::ptrdiff_t) (block.offset + block.size()));
        const auto file = folder.getChildFile (block.fileName);

        if (! mir::npy::write (file, array))
            throw std::runtime_error ("cannot write " + file.getFullPathName().toStdString());
    }
}

BeatNetworkTrainer::BeatNetworkTrainer (const TrainerSettings& settings)
    : trainerSettings (settings), networkLayout (settings.inputWidth, settings.units)
{
    // Width and unit count were already checked by the layout's constructor. A batch size of 0
    // would later divide by zero in totalSteps().
    if (settings.batchSize <= 0 || settings.passes <= 0 || settings.threads <= 0)
        throw std::invalid_argument ("trainer settings need positive batch size, passes and threads");

    initialise();
}

// Puts the trainer back to step 0. Numbers are drawn in block order and only for blocks that are
// not biases, so a seed gives the same start for a given layout.
void BeatNetworkTrainer::initialise()
{
    std::mt19937_64 random (trainerSettings.seed);
    parameters.assign (networkLayout.parameterCount(), 0.0f);

    for (const auto& block : networkLayout.blocks())
    {
        const bool isBias = block.fileName.endsWith ("b.kvd");
        // Tells forget gates by name: "flffb.kvd" has 9 characters with 'f' at index 3,
        // "flfib.kvd" has 'i' there, and "dlb.kvd" is too short.
        const bool isForgetBias = isBias && block.fileName.length() == 9 && block.fileName[3] == 'f';

        // A forget bias of 1 opens the gate to about 0.73 at the start, so states and their
        // gradients last over more frames. The other values lie from -0.1 up to 0.1.
        for (size_t k = 0; k < block.size(); ++k)
            parameters[block.offset + k] = isForgetBias ? 1.0f : isBias ? 0.0f : (float) (0.2 * uniform (random) - 0.1);
    }

    // The random dense weights can exceed the limit when the layer has more than 250 inputs, where
    // 25 / rows falls below 0.1.
    constrainDenseLayer (networkLayout, parameters);
    firstMoments.assign (parameters.size(), 0.0f);
    secondMoments.assign (parameters.size(), 0.0f);
    step = 0;
}

// Returns the summed loss of the batch and replaces `gradient` with the summed gradient. Each
// sequence has a full gradient vector of its own, so memory grows with the batch size. If a
// sequence throws, `gradient` is left as it was.
double BeatNetworkTrainer::batchGradient (const std::vector<const TrainingSequence*>& batch, std::vector<float>& gradient,
                                          int threads) const
{
    std::vector<std::vector<float>> gradients (batch.size());
    std::vector<double> losses (batch.size(), 0.0);
    std::vector<std::exception_ptr> errors (batch.size());
    std::atomic<size_t> next { 0 };

    // Workers take indices from the shared counter and write only to the slots of their index, so
    // no lock is needed.
    auto work = [&]
    {
        for (size_t index; (index = next.fetch_add (1)) < batch.size();)
        {
            // An exception that left a thread's function would end the program, so it is stored
            // and thrown again on the calling thread.
            try
            {
                gradients[index].assign (parameters.size(), 0.0f);
                losses[index] = sequenceLoss (networkLayout, parameters, batch[index]->features, batch[index]->targets,
                                              &gradients[index]);
            }
            catch (...)
            {
                errors[index] = std::current_exception();
            }
        }
    };

    std::vector<std::thread> workers;

    // Starts at 1 because the calling thread works too: 4 threads and a batch of 3 start 2
    // workers.
    for (int w = 1; w < std::min<int> (threads, (int) batch.size()); ++w)
        workers.emplace_back (work);

    work();

    for (auto& worker : workers)
        worker.join();

    // Checked only after all workers have joined, as they use local variables of this function. If
    // several failed, the first in batch order is reported.
    for (const auto& error : errors)
        if (error)
            std::rethrow_exception (error);

    // Summed in sequence order, never in the order the workers finished.
    gradient.assign (parameters.size(), 0.0f);
    double loss = 0.0;

    // Float addition depends on its order, so a fixed order gives the same result for any number
    // of threads.
    for (size_t index = 0; index < batch.size(); ++index)
    {
        for (size_t k = 0; k < gradient.size(); ++k)
            gradient[k] += gradients[index][k];

        loss += losses[index];
    }

    return loss;
}

int64_t BeatNetworkTrainer::totalSteps (size_t sequenceCount) const
{
    // Rounds up, so a pass ends with a smaller batch if need be: 10 sequences in batches of 4 take
    // 3 steps, and 3 passes take 9.
    const auto stepsPerPass = (int64_t) ((sequenceCount + (size_t) trainerSettings.batchSize - 1) / (size_t) trainerSettings.batchSize);
    return stepsPerPass * trainerSettings.passes;
}

// Works out the batch from the step number alone, so no shuffle state has to be saved. With 10
// sequences in batches of 4, step 7 is in pass 2 and takes places 4 to 7 of that pass's order, and
// step 8 takes the last two. The sequence count must not be 0, which train() ensures.
std::vector<size_t> BeatNetworkTrainer::batchOf (int64_t s, size_t sequenceCount) const
{
    const auto batchSize = (size_t) trainerSettings.batchSize;
    const auto stepsPerPass = (int64_t) ((sequenceCount + batchSize - 1) / batchSize);
    const auto pass = (uint64_t) (s / stepsPerPass);
    const auto first = (size_t) (s % stepsPerPass) * batchSize;

    std::vector<size_t> order (sequenceCount);

    for (size_t i = 0; i < sequenceCount; ++i)
        order[i] = i;

    // Fisher–Yates with the standard's fixed engine, so every platform draws the same order.
    std::mt19937_64 random (trainerSettings.seed * 0x9E3779B97F4A7C15ull + pass + 1);

    // Each place from the end swaps with one at or before it. The order is redrawn in full for
    // each step, and the pass number in the seed keeps it the same throughout a pass.
    for (size_t i = sequenceCount; i > 1; --i)
        std::swap (order[i - 1], order[(size_t) (random() % i)]);

    return { order.begin() + (std::ptrdiff_t) first, order.begin() + (std::ptrdiff_t) std::min (first + batchSize, sequenceCount) };
}

void BeatNetworkTrainer::applyAdam (const std::vector<float>& gradient, double frames, int64_t s, int64_t total)
{
    constexpr double beta1 = 0.9, beta2 = 0.999, epsilon = 1e-8;
    // Here `frames` is the batch's total target weight. The lower bound of 1 avoids dividing by
    // zero when no frame of the batch is counted.
    const double scale = 1.0 / std::max (frames, 1.0);
    double squaredNorm = 0.0;

    for (auto g : gradient)
        squaredNorm += (double) g * (double) g;

    const double norm = std::sqrt (squaredNorm) * scale;
    // Shortens a long gradient without turning it: with a limit of 1 and a norm of 4, each value
    // is multiplied by 0.25.
    const double clip = norm > trainerSettings.gradientNormLimit ? trainerSettings.gradientNormLimit / norm : 1.0;

    // Runs from 0 at the first step to 1 at the last, so the cosine takes the rate from
    // learningRate to finalLearningRate. Of 9 steps, step 4 has the rate halfway between. A run of
    // a single step uses the final rate.
    const double progress = total > 1 ? (double) s / (double) (total - 1) : 1.0;
    const double rate = trainerSettings.finalLearningRate
                        + 0.5 * (trainerSettings.learningRate - trainerSettings.finalLearningRate)
                              * (1.0 + std::cos (juce::MathConstants<double>::pi * progress));
    // The moments start at zero and are too small at first. At step 0, m is 0.1 * g and the
    // correction is 0.1, which gives back g. Steps count from 0, and without the + 1 the first
    // correction would be 0 and the division would fail.
    const double correction1 = 1.0 - std::pow (beta1, (double) (s + 1));
    const double correction2 = 1.0 - std::pow (beta2, (double) (s + 1));

    for (size_t k = 0; k < parameters.size(); ++k)
    {
        const double g = (double) gradient[k] * scale * clip;
        const double m = beta1 * firstMoments[k] + (1.0 - beta1) * g;
        const double v = beta2 * secondMoments[k] + (1.0 - beta2) * g * g;
        // The moments are kept as floats, just as the checkpoint stores them, so saving and
        // loading loses no precision.
        firstMoments[k] = (float) m;
        secondMoments[k] = (float) v;
        parameters[k] = (float) (parameters[k] - rate * (m / correction1) / (std::sqrt (v / correction2) + epsilon));
    }

    // Comes after the update, because a step can push dense values past their limits. The moments
    // are not changed by it.
    constrainDenseLayer (networkLayout, parameters);
}

// Continues from the current step, which loadCheckpoint() may have set, and returns true once all
// passes are done. A negative stepLimit means no limit; otherwise it counts the steps of this call
// only. To continue a run, pass the same sequences in the same order, because batches are chosen
// by index.
bool BeatNetworkTrainer::train (const std::vector<TrainingSequence>& sequences, const juce::File& checkpoint,
                                int checkpointEvery, int64_t stepLimit,
                                const std::function<void (int64_t, double)>& progress)
{
    if (sequences.empty())
        throw std::invalid_argument ("no training sequences");

    const auto total = totalSteps (sequences.size());
    std::vector<float> gradient;
    int64_t ran = 0;

    while (step < total && (stepLimit < 0 || ran < stepLimit))
    {
        std::vector<const TrainingSequence*> batch;
        double frames = 0.0;

        for (auto index : batchOf (step, sequences.size()))
        {
            batch.push_back (&sequences[index]);
            // Sums target values rather than counting frames, so beats weigh more. The four rows
            // worked out at beatTargets() count as 1 + 4 + 4 + 4 = 13.
            frames += (double) sequences[index].targets.sum();
        }

        const double loss = batchGradient (batch, gradient, trainerSettings.threads);
        applyAdam (gradient, frames, step, total);
        ++step;
        ++ran;

        // Reports the number of steps done so far and the loss per unit of target weight, measured
        // before this step's update.
        if (progress)
            progress (step, loss / std::max (frames, 1.0));

        if (checkpoint != juce::File() && checkpointEvery > 0 && step % checkpointEvery == 0)
            saveCheckpoint (checkpoint);
    }

    // Also saves when a step limit ended the loop, so the next call can pick up from there.
    if (checkpoint != juce::File())
        saveCheckpoint (checkpoint);

    return step == total;
}

// The file holds the mark, eight integers, three doubles and then three float arrays, 101 bytes
// plus 12 for each parameter. loadCheckpoint() reads the fields in this very order, so both must
// change together.
void BeatNetworkTrainer::saveCheckpoint (const juce::File& file) const
{
    juce::MemoryOutputStream out;
    out.write (checkpointMagic, sizeof (checkpointMagic));

    for (auto value : { (int64_t) trainerSettings.inputWidth, (int64_t) trainerSettings.units, (int64_t) trainerSettings.seed,
                        (int64_t) trainerSettings.passes, (int64_t) trainerSettings.batchSize,
                        (int64_t) trainerSettings.dataFingerprint, step,
                        (int64_t) parameters.size() })
        out.writeInt64 (value);

    for (auto value : { trainerSettings.learningRate, trainerSettings.finalLearningRate, trainerSettings.gradientNormLimit })
        out.writeDouble (value);

    // Adam's moments are saved with the parameters; without them a continued run would take
    // different steps from an uninterrupted one.
    for (const auto* values : { &parameters, &firstMoments, &secondMoments })
        out.write (values->data(), values->size() * sizeof (float));

    // The data is put together in memory first, and replaceWithData() swaps in a finished
    // temporary file, so a failed save does not leave a half-written checkpoint in place of the
    // old one.
    if (! file.getParentDirectory().createDirectory() || ! file.replaceWithData (out.getData(), out.getDataSize()))
        throw std::runtime_error ("cannot write the checkpoint " + file.getFullPathName().toStdString());
}

// Checks everything before it changes a member, so a refused file leaves the trainer as it was.
void BeatNetworkTrainer::loadCheckpoint (const juce::File& file)
{
    juce::MemoryBlock bytes;
    const auto fail = [&] (const std::string& why)
    { throw std::runtime_error (file.getFullPathName().toStdString() + ": " + why); };

    if (! file.loadFileAsData (bytes))
        fail ("cannot be read");

    // The stream reads `bytes` in place, without a copy, so the block has to live as long as the
    // stream.
    juce::MemoryInputStream in (bytes, false);
    char magic[sizeof (checkpointMagic)] {};

    if (in.read (magic, sizeof (magic)) != (int) sizeof (magic) || std::memcmp (magic, checkpointMagic, sizeof (magic)) != 0)
        fail ("not a trainer checkpoint");

    // The variables of one declaration are initialised from left to right, so the reads follow the
    // order in which the values were written.
    const auto inputWidth = in.readInt64(), units = in.readInt64(), seed = in.readInt64(), passes = in.readInt64(),
               batchSize = in.readInt64(), fingerprint = in.readInt64(), savedStep = in.readInt64(),
               count = in.readInt64();
    const auto rate = in.readDouble(), finalRate = in.readDouble(), normLimit = in.readDouble();

    // Doubles can be compared exactly because the file stores their full bits. The thread count is
    // not part of the file, as it does not affect the result.
    if (inputWidth != trainerSettings.inputWidth || units != trainerSettings.units || seed != (int64_t) trainerSettings.seed
        || passes != trainerSettings.passes || batchSize != trainerSettings.batchSize
        || fingerprint != (int64_t) trainerSettings.dataFingerprint
        || rate != trainerSettings.learningRate || finalRate != trainerSettings.finalLearningRate
        || normLimit != trainerSettings.gradientNormLimit || count != (int64_t) networkLayout.parameterCount())
        fail ("written with other trainer settings");

    // The rest must be exactly three float arrays, 12000 bytes for 1000 parameters, so the reads
    // below cannot run short.
    if (savedStep < 0 || in.getNumBytesRemaining() != (int64_t) (3 * (size_t) count * sizeof (float)))
        fail ("truncated or of the wrong size");

    for (auto* values : { &parameters, &firstMoments, &secondMoments })
    {
        values->resize ((size_t) count);
        in.read (values->data(), (int) (values->size() * sizeof (float)));
    }

    step = savedStep;
}
} // namespace kelvo::tools::analysis_data
