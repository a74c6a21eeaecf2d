/*
 * Reads a network's weights from a folder, checks that their shapes fit together, and runs feature
 * rows through three bidirectional layers, a dense layer and a softmax. Loading carries one
 * running width along the chain: the first file sets it, and the two unit counts of each layer add
 * up to the width the next stage must take. The constructor checks the chain again, because
 * Weights can also be filled by hand. In process each layer reads the previous layer's stored
 * output, and only the final probabilities land in activations.
 */
#include "engine/mir/ActivationModel.h"

#include "engine/core/DataFolders.h"

#include <stdexcept>

namespace kelvo::mir
{
namespace
{
    constexpr int classes = 3;

    /** Reads the parameter files of one direction and checks them against each other and
        against the input width it must take. */
    class DirectionReader
    {
    public:
        DirectionReader (const juce::File& folderToUse, const juce::String& prefixToUse, Eigen::Index inputWidth)
            : folder (folderToUse), prefix (prefixToUse), width (inputWidth)
        {
        }

        LSTMLayer::Weights read()
        {
            LSTMLayer::Weights weights;
            weights.cell.bias = vector ("cb");
            // The cell bias has to be read first. While units is still -1, vector() accepts a
            // length of its own, and from here on the other files of this direction are held to
            // that length.
            units = weights.cell.bias.size();
            ParameterFile::require (units > 0, file ("cb"), "holds no units");

            weights.cell.weights = matrix ("ck", width);
            weights.cell.recurrentWeights = matrix ("cr", units);
            weights.inputGate = gate ("i");
            weights.outputGate = gate ("o");
            weights.forgetGate = gate ("f");
            return weights;
        }

    private:
        // For prefix "flf" and suffix "ck" this gives "flfck.kvd", the same file firstLayerWidth
        // reads.
        juce::File file (const juce::String& suffix) const { return folder.getChildFile (prefix + suffix + ".kvd"); }

        Vector vector (const juce::String& suffix) const
        {
            const auto source = file (suffix);
            auto result = ParameterFile::readVector (source);
            // A negative units means that the unit count is not known yet, which is the case only
            // for the cell bias.
            ParameterFile::require (units < 0 || result.size() == units, source,
                                    "length " + juce::String ((juce::int64) result.size()) + " where "
                                        + juce::String ((juce::int64) units) + " is needed");
            return result;
        }

        Matrix matrix (const juce::String& suffix, Eigen::Index rows) const
        {
            const auto source = file (suffix);
            auto result = ParameterFile::readMatrix (source);
            ParameterFile::require (result.rows() == rows && result.cols() == units, source,
                                    "shape " + ParameterFile::shapeText (result.rows(), result.cols()) + " where "
                                        + ParameterFile::shapeText (rows, units) + " is needed");
            return result;
        }

        // The unit letter starts the suffix, so "i" reads the files ending in ib, ik, ir and ip.
        // The peephole is a vector with one weight per unit, not a matrix.
        Gate::Weights gate (const juce::String& unit) const
        {
            Gate::Weights weights;
            weights.bias = vector (unit + "b");
            weights.weights = matrix (unit + "k", width);
            weights.recurrentWeights = matrix (unit + "r", units);
            weights.peephole = vector (unit + "p");
            return weights;
        }

        const juce::File folder;
        const juce::String prefix;
        const Eigen::Index width;
        // Starts at -1 rather than 0, since 0 would make vector() demand an empty first file.
        Eigen::Index units = -1;
    };

    /** The first layer's input width is whatever its first input-weight file says. */
    Eigen::Index firstLayerWidth (const juce::File& folder)
    {
        // The forward direction reads this file again and so matches by construction. The first
        // layer's backward file is the first input-weight matrix that can disagree with this
        // width.
        return ParameterFile::readMatrix (folder.getChildFile ("flfck.kvd")).rows();
    }
} // namespace

ActivationModel::ActivationModel (const Weights& weights)
    : denseWeights (weights.denseWeights),
      denseBias (weights.denseBias)
{
    layers.reserve (3);

    for (size_t layer = 0; layer < 3; ++layer)
    {
        // Even slots hold forward weights and odd slots backward ones, so layer 1 takes slots 2
        // and 3.
        layers.emplace_back (weights.layers[2 * layer], weights.layers[2 * layer + 1]);

        if (layer > 0 && layers[layer].inputWidth() != layers[layer - 1].outputWidth())
            throw std::invalid_argument ("network layers that do not chain");
    }

    // process multiplies the third layer's output by this matrix and then adds one bias per
    // column, so both dimensions must match.
    if (denseWeights.rows() != layers.back().outputWidth() || denseWeights.cols() != classes)
        throw std::invalid_argument ("dense layer that does not fit the third layer");
}

ActivationModel::Weights ActivationModel::getDefaultWeights()
{
    return loadWeights (getBeatDetectionParametersDirectory());
}

ActivationModel::Weights ActivationModel::loadWeights (const juce::File& folder)
{
    Weights weights;
    auto width = firstLayerWidth (folder);
    size_t next = 0;

    for (const char* prefix : { "fl", "sl", "tl" })
    {
        Eigen::Index outputWidth = 0;

        // Each direction reads 15 files, three for the cell and four for each of three gates. Six
        // directions make 90, and the two dense files bring the total to 92.
        for (const char* direction : { "f", "b" })
        {
            weights.layers[next] = DirectionReader (folder, juce::String (prefix) + direction, width).read();
            // Both directions take the same input width, so the sum is kept apart from width until
            // the pair is done. With 25 units each way, for example, the next layer must take 50
            // columns.
            outputWidth += weights.layers[next].cell.bias.size();
            ++next;
        }

        width = outputWidth;
    }

    const auto denseFile = folder.getChildFile ("dld.kvd");
    weights.denseWeights = ParameterFile::readMatrix (denseFile);
    ParameterFile::require (weights.denseWeights.rows() == width && weights.denseWeights.cols() == classes, denseFile,
                            "shape " + ParameterFile::shapeText (weights.denseWeights.rows(), weights.denseWeights.cols())
                                + " where " + ParameterFile::shapeText (width, classes) + " is needed");

    const auto biasFile = folder.getChildFile ("dlb.kvd");
    const auto bias = ParameterFile::readVector (biasFile);
    // A longer bias file is accepted, and the values after the first three are ignored.
    ParameterFile::require (bias.size() >= classes, biasFile,
                            "length " + juce::String ((juce::int64) bias.size()) + " where at least 3 are needed");

    for (int i = 0; i < classes; ++i)
        weights.denseBias[(size_t) i] = bias[i];

    return weights;
}

void ActivationModel::process (const Matrix& features)
{
    // A pointer walks from the features to each layer's output, so no matrix is copied between
    // layers.
    const Matrix* input = &features;

    for (auto& layer : layers)
    {
        layer.process (*input);
        input = &layer.output;
    }

    // noalias lets Eigen write the product straight into activations, which is allowed because
    // activations is neither of the factors.
    activations.noalias() = *input * denseWeights;

    for (Eigen::Index t = 0; t < activations.rows(); ++t)
    {
        // row is a view, so the changes below are made in activations itself.
        auto row = activations.row (t);

        for (int i = 0; i < classes; ++i)
            row[i] += denseBias[(size_t) i];

        // Subtracting the row's maximum keeps very large logits from overflowing.
        row.array() = (row.array() - row.maxCoeff()).exp();
        // After the subtraction the largest entry is exp(0) = 1, so for finite logits the sum is
        // at least 1 and the division is defined. Logits 2, 1, 0 become 1, 0.368, 0.135 and end as
        // about 0.665, 0.245, 0.090.
        row /= row.sum();
    }
}

void ActivationModel::releaseLayerOutputs()
{
    for (auto& layer : layers)
        layer.releaseOutputs();
}
} // namespace kelvo::mir
