/*
 * Checks the activation network from its parameter files through to its per-frame class
 * probabilities. Helpers either write a complete set of files with repeatable values into a
 * temporary folder, which loadWeights then reads back, or build an all-zero network in memory
 * whose output depends on its bias alone. The tests feed small feature matrices, one row per
 * frame, to process() and read the results from the model's public layers and activations. Others
 * check refusals: weights whose shapes do not chain, and a folder in which one file at a time has
 * been spoiled.
 */
#include "engine/mir/ActivationModel.h"
#include "engine/mir/Npy.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kelvo::mir
{
namespace
{
    /** A distinct, reproducible value for element `index` of the file `name`, so that a file
        read into the wrong place changes the result. */
    float parameterValue (const juce::String& name, int index)
    {
        // Each character is weighted by its place, so names made of the same letters still differ:
        // "ab" gives 97 + 2 * 98 = 293, "ba" gives 98 + 2 * 97 = 292.
        int seed = 0;

        for (int i = 0; i < name.length(); ++i)
            seed += (i + 1) * (int) name[i];

        // The sine keeps values between -0.9 and 0.9 whatever the seed, and the step of 1.3 per
        // index makes neighbouring elements differ.
        return (float) (0.9 * std::sin (0.37 * seed + 1.3 * index));
    }

    // The values depend on the file's name without its extension, not on its folder, so a name
    // gets the same values in each test. A failed ASSERT returns from this helper alone; the
    // calling test carries on.
    void writeArray (const juce::File& file, std::vector<uint64_t> shape)
    {
        npy::Array<float> array;
        array.shape = std::move (shape);
        uint64_t count = 1;

        for (auto extent : array.shape)
            count *= extent;

        const auto name = file.getFileNameWithoutExtension();

        for (uint64_t i = 0; i < count; ++i)
            array.values.push_back (parameterValue (name, (int) i));

        ASSERT_TRUE (npy::write (file, array));
    }

    /** All 92 files of a network of `units` units per direction taking rows of `inputWidth`,
        with a "dlb" of five values. */
    void writeNetwork (const juce::File& folder, uint64_t inputWidth, uint64_t units)
    {
        // Only the first layer sees the raw features. The later ones take the forward and backward
        // outputs side by side, so an input width of 4 with 3 units gives widths 4, 6 and 6, and
        // the dense layer takes 6 as well.
        auto width = inputWidth;

        for (const char* layer : { "fl", "sl", "tl" })
        {
            for (const char* direction : { "f", "b" })
            {
                const auto prefix = juce::String (layer) + direction;

                // Each direction gets 4 * 3 files plus a "p" file for the three units other than
                // "c", 15 in all; six directions make 90, and the two dense files complete the 92.
                for (const char* unit : { "c", "i", "o", "f" })
                {
                    const auto name = prefix + unit;
                    writeArray (folder.getChildFile (name + "b.kvd"), { units });
                    writeArray (folder.getChildFile (name + "k.kvd"), { width, units });
                    writeArray (folder.getChildFile (name + "r.kvd"), { units, units });

                    if (juce::String (unit) != "c")
                        writeArray (folder.getChildFile (name + "p.kvd"), { units });
                }
            }

            width = 2 * units;
        }

        writeArray (folder.getChildFile ("dld.kvd"), { width, 3 });
        writeArray (folder.getChildFile ("dlb.kvd"), { 5 });
    }

    // Takes the column count from the first row, so there must be at least one row and the others
    // must be just as long.
    Matrix matrixOf (std::initializer_list<std::initializer_list<float>> rows)
    {
        Matrix matrix ((Eigen::Index) rows.size(), (Eigen::Index) rows.begin()->size());
        Eigen::Index r = 0;

        for (const auto& row : rows)
        {
            Eigen::Index c = 0;

            for (auto value : row)
                matrix (r, c++) = value;

            ++r;
        }

        return matrix;
    }

    /** A network of one unit per direction whose weights are all zero: its logits are the
        dense bias. */
    ActivationModel::Weights zeroNetwork (std::array<float, 3> bias)
    {
        ActivationModel::Weights weights;

        for (size_t i = 0; i < 6; ++i)
        {
            // The entries run in pairs, forward then backward, one pair per layer. The first pair
            // reads the single feature; the other four entries read the two outputs of the layer
            // before.
            const Eigen::Index width = i < 2 ? 1 : 2;
            auto gate = [&] { return Gate::Weights { Vector::Zero (1), Vector::Zero (1), Matrix::Zero (width, 1), Matrix::Zero (1, 1) }; };
            weights.layers[i] = { { Vector::Zero (1), Matrix::Zero (width, 1), Matrix::Zero (1, 1) }, gate(), gate(), gate() };
        }

        weights.denseWeights = Matrix::Zero (2, 3);
        weights.denseBias = bias;
        return weights;
    }
} // namespace

TEST (ActivationModel, OneUnitTwoFrameNetworkReadFromFilesMatchesHandComputedValues)
{
    testing::TempFolder folder;
    writeNetwork (folder.path(), 1, 1);

    ActivationModel model (ActivationModel::loadWeights (folder.path()));
    const auto features = matrixOf ({ { 0.5f }, { -1.0f } });
    model.process (features);

    // Computed independently in double precision from the same parameter values; the bias
    // is the first three of the five values of "dlb".
    const auto expected = matrixOf ({ { 0.096234818f, 0.369490094f, 0.534275088f },
                                      { 0.087676138f, 0.358198672f, 0.554125190f } });
    ASSERT_EQ (model.activations.rows(), 2);
    ASSERT_EQ (model.activations.cols(), 3);

    for (Eigen::Index t = 0; t < 2; ++t)
        for (Eigen::Index c = 0; c < 3; ++c)
            EXPECT_NEAR (model.activations (t, c), expected (t, c), 1e-6) << "frame " << t << ", class " << c;

    // No state carries over from one run to the next.
    const Matrix first = model.activations;
    model.process (features);
    // Exact equality is meant: the same arithmetic on the same input must repeat bit for bit
    // unless state was left over.
    EXPECT_EQ (model.activations, first);

    // Releasing empties the layers' own outputs, but the activations must survive, since callers
    // may still read them.
    model.releaseLayerOutputs();
    EXPECT_EQ (model.layers[0].output.size(), 0);
    EXPECT_EQ (model.layers[2].backward.output.size(), 0);
    EXPECT_EQ (model.activations, first);
}

TEST (ActivationModel, SingleFrameGivesOneRowPerLayerSummingToOne)
{
    testing::TempFolder folder;
    writeNetwork (folder.path(), 4, 3);
    ActivationModel model (ActivationModel::loadWeights (folder.path()));
    EXPECT_EQ (model.inputWidth(), 4);

    model.process (matrixOf ({ { 0.1f, -0.2f, 0.3f, 0.9f } }));

    for (const auto& layer : model.layers)
        EXPECT_EQ (layer.output.rows(), 1);

    ASSERT_EQ (model.activations.rows(), 1);
    EXPECT_NEAR (model.activations.row (0).sum(), 1.0f, 1e-6f);
}

TEST (ActivationModel, SoftmaxOfEqualAndOfHugeLogits)
{
    struct Case
    {
        std::array<float, 3> logits;
        std::array<float, 3> probabilities;
    };

    const Case cases[] = {
        { { 0.0f, 0.0f, 0.0f }, { 1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f } },
        { { 100.0f, 100.0f, 100.0f }, { 1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f } }, // e^100 overflows a float
        { { 1000.0f, 0.0f, 0.0f }, { 1.0f, 0.0f, 0.0f } },
        { { -1000.0f, 500.0f, 500.0f }, { 0.0f, 0.5f, 0.5f } },
    };

    for (const auto& c : cases)
    {
        ActivationModel model (zeroNetwork (c.logits));
        // The two feature values are arbitrary: with zero weights they cannot reach the logits, so
        // both rows must give the same probabilities.
        model.process (matrixOf ({ { 1.0f }, { -3.0f } }));

        for (Eigen::Index t = 0; t < 2; ++t)
            for (Eigen::Index i = 0; i < 3; ++i)
                EXPECT_NEAR (model.activations (t, i), c.probabilities[(size_t) i], 1e-6f) << "logit " << c.logits[0];
    }
}

TEST (ActivationModel, BackwardDirectionRowSeesTheFramesFromTheEndBackToIt)
{
    testing::TempFolder folder;
    writeNetwork (folder.path(), 2, 2);
    const auto weights = ActivationModel::loadWeights (folder.path());

    BidirectionalLSTMLayer layer (weights.layers[0], weights.layers[1]);
    const auto input = matrixOf ({ { 0.3f, 0.1f }, { -0.4f, 0.8f }, { 0.9f, -0.6f } });
    layer.process (input);
    ASSERT_EQ (layer.output.rows(), 3);
    ASSERT_EQ (layer.output.cols(), 4);

    // The backward half of the last row has seen only the last frame.
    LSTMLayer alone (weights.layers[1]);
    alone.process (input.bottomRows (1));
    // Columns 0 and 1 hold the forward half and columns 2 and 3 the backward half, so this block
    // is the backward output at row 2. Going backwards, that row is the first step and must equal
    // a run over that frame alone.
    EXPECT_TRUE (layer.output.block (2, 2, 1, 2).isApprox (alone.output, 1e-6f));

    // Changing the last frame changes the backward half of row 0, never its forward half.
    auto changed = input;
    changed.row (2) << -0.9f, 0.6f;
    const Matrix before = layer.output;
    layer.process (changed);
    // Rows 0 and 1 of the forward half come before the changed frame and must not move at all. Row
    // 2 is left out because its forward half does see the change.
    EXPECT_EQ (layer.output.block (0, 0, 2, 2), before.block (0, 0, 2, 2));
    EXPECT_GT ((layer.output.block (0, 2, 1, 2) - before.block (0, 2, 1, 2)).cwiseAbs().maxCoeff(), 1e-4f);
}

// Eigen checks the shapes of a product only by assertion, which a build with NDEBUG drops, so the
// model has to throw by itself before it multiplies.
TEST (ActivationModel, MismatchedShapesAreRefusedRatherThanMultiplied)
{
    auto weights = zeroNetwork ({ 0.0f, 0.0f, 0.0f });
    ActivationModel model (weights);
    EXPECT_THROW (model.process (Matrix::Zero (4, 2)), std::invalid_argument);

    auto unchained = weights;
    // Entry 2 is the second layer's forward direction. It must take the first layer's two outputs,
    // so three rows of weights break the chain.
    unchained.layers[2].cell.weights = Matrix::Zero (3, 1);
    EXPECT_THROW (ActivationModel { unchained }, std::invalid_argument);

    auto shortPeephole = weights;
    // A peephole holds one value per unit, and this network has one unit per direction.
    shortPeephole.layers[0].forgetGate.peephole = Vector::Zero (2);
    EXPECT_THROW (ActivationModel { shortPeephole }, std::invalid_argument);
}

TEST (ActivationModel, BrokenParameterFilesAreNamed)
{
    struct Case
    {
        const char* fileName;
        std::function<void (const juce::File&)> breakFile;
        const char* reason;
    };

    // The returned function keeps its own copies of shape and values, because it runs long after
    // the arguments of this call are gone.
    const auto floats = [] (std::vector<uint64_t> shape, std::vector<float> values)
    {
        return [shape, values] (const juce::File& file)
        {
            ASSERT_TRUE (npy::write (file, npy::Array<float> { shape, values }));
        };
    };

    // The expected shapes follow from a network of one input and one unit: first-layer "k" files
    // are (1, 1), later ones (2, 1). The "tlbok" case holds the right two values in the wrong
    // rank, so counting elements alone would not catch it.
    const Case cases[] = {
        { "slbor.kvd", [] (const juce::File& file) { ASSERT_TRUE (file.deleteFile()); }, "failed to open" },
        { "flfcb.kvd", [] (const juce::File& file) { ASSERT_TRUE (npy::write (file, npy::Array<double> { { 1 }, { 0.5 } })); }, "typestrings not matching" },
        { "flfik.kvd", floats ({ 2, 1 }, { 0.1f, 0.2f }), "shape (2, 1) where (1, 1) is needed" },
        { "slfck.kvd", floats ({ 1, 1 }, { 0.1f }), "shape (1, 1) where (2, 1) is needed" },
        { "tlfcb.kvd", floats ({ 1, 1 }, { 0.1f }), "expected a 1-D array" },
        { "tlbok.kvd", floats ({ 2 }, { 0.1f, 0.2f }), "expected a 2-D array" },
        { "flbfr.kvd", floats ({ 1, 1 }, { std::nanf ("") }), "not finite" },
        { "slfip.kvd", floats ({ 1 }, { INFINITY }), "not finite" },
        { "slbip.kvd", floats ({ 2 }, { 0.1f, 0.2f }), "length 2 where 1 is needed" },
        { "dld.kvd", floats ({ 3, 3 }, std::vector<float> (9, 0.1f)), "shape (3, 3) where (2, 3) is needed" },
        { "dlb.kvd", floats ({ 2 }, { 0.1f, 0.2f }), "where at least 3 are needed" },
    };

    for (const auto& c : cases)
    {
        testing::TempFolder folder;
        // A complete, loadable set is written first and one file is then spoiled, so the error can
        // only come from the file named in the case.
        writeNetwork (folder.path(), 1, 1);
        const auto broken = folder.file (c.fileName);
        c.breakFile (broken);

        try
        {
            ActivationModel::loadWeights (folder.path());
            // Reached only when loading did not throw. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << c.fileName << " was accepted";
        }
        catch (const AnalysisParameterError& error)
        {
            EXPECT_EQ (error.file, broken) << error.what();
            EXPECT_TRUE (error.reason.contains (c.reason)) << error.what();
            EXPECT_TRUE (juce::String (error.what()).startsWith (broken.getFullPathName())) << error.what();
        }
    }
}
} // namespace kelvo::mir
