/*
 * Exercises the beat network's training code on small synthetic data whose outcome can be checked
 * independently. Seeded pulse sequences supply features and targets; the tests then compare
 * gradients with finite differences, the trainer's own activations with those of the engine's
 * model, and exported files byte for byte between runs. A block's offset into the flat parameter
 * vector ties the layout to both the trainer and the exported files, so parameters and layout must
 * have the same dimensions throughout. The last test reads the shipped network instead and is
 * skipped when none of its files exist.
 */
#include "tools/analysis_data/BeatNetworkTrainer.h"

#include "engine/core/DataFolders.h"
#include "engine/mir/Npy.h"
#include "engine/mir/PreprocessingChain.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace kelvo::tools::analysis_data
{
namespace
{
    /** Features in [0, 0.3) with a pulse on every beat frame (stronger on downbeats), and the
        matching targets; `period` frames between beats, four beats a bar. */
    TrainingSequence pulseSequence (Eigen::Index frames, Eigen::Index width, int period, int phase, uint64_t seed)
    {
        // The C++ standard fixes this engine's output, and the code below scales its raw bits
        // itself, so a seed gives the same features with any standard library.
        std::mt19937_64 random (seed);
        TrainingSequence sequence;
        sequence.features.resize (frames, width);

        // The shift keeps 24 of the 64 bits, which a float holds exactly; dividing by 2^24 brings
        // them to [0, 1) before the factor 0.3 counts.
        for (Eigen::Index t = 0; t < frames; ++t)
            for (Eigen::Index c = 0; c < width; ++c)
                sequence.features (t, c) = 0.3f * (float) (random() >> 40) / (float) (1 << 24);

        std::vector<uint8_t> classes ((size_t) frames, 0), counted ((size_t) frames, 1);

        // With phase 1 and period 7 the beats fall on frames 1, 8, 15, 22 and 29; frames 1 and 29
        // are downbeats (class 2), the others class 1. The period must be positive or the loop
        // would not end.
        for (Eigen::Index t = phase, beat = 0; t < frames; t += period, ++beat)
        {
            classes[(size_t) t] = beat % 4 == 0 ? 2 : 1;

            // Only the first half of the columns carries the pulse, rounded down: one column of
            // three.
            for (Eigen::Index c = 0; c < width / 2; ++c)
                sequence.features (t, c) += beat % 4 == 0 ? 1.0f : 0.6f;
        }

        sequence.targets = beatTargets (classes, counted, 4.0f);
        return sequence;
    }

    // Not pure noise: the pulses stay in the features and only the targets are dropped. In a
    // five-frame call just frame 1 has a pulse.
    mir::Matrix randomFeatures (Eigen::Index frames, Eigen::Index width, uint64_t seed)
    {
        return pulseSequence (frames, width, 7, 1, seed).features;
    }

    // File names go in along with the contents, so two folders compare equal only if the same
    // names hold the same bytes. A checkpoint in the folder is left out because its name does not
    // end in .kvd.
    juce::MemoryBlock folderBytes (const juce::File& folder)
    {
        juce::MemoryBlock all;

        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.kvd", juce::File::FollowSymlinks::no))
        {
            juce::MemoryBlock bytes;
            EXPECT_TRUE (file.loadFileAsData (bytes));
            all.append (file.getFileName().toRawUTF8(), (size_t) file.getFileName().length());
            all.append (bytes.getData(), bytes.getSize());
        }

        return all;
    }
} // namespace

TEST (BeatNetworkTrainer, TinyNetworkGradientsMatchFiniteDifferences)
{
    // Two units, five frames: every parameter of every kind is checked against a central
    // difference in double precision.
    const BeatNetworkLayout layout (3, 2);
    std::mt19937_64 random (7);
    std::vector<double> parameters (layout.parameterCount());

    // 53 random bits times 2^-53 give a double in [0, 1), so the parameters lie in [-0.8, 0.8).
    for (auto& value : parameters)
        value = 1.6 * ((double) (random() >> 11) * 0x1.0p-53) - 0.8;

    const auto features = randomFeatures (5, 3, 11);
    mir::Matrix targets (5, 3);
    // Filled row by row, one row per frame: besides plain targets there are weights of 2 and 3, a
    // frame split between two classes and a frame of all zeros, so the gradient is checked for
    // these too.
    targets << 1, 0, 0, 0, 2, 0, 0.5f, 0, 0.5f, 0, 0, 0, 0, 0, 3;

    std::vector<double> gradient;
    sequenceLoss (layout, parameters, features, targets, &gradient);
    ASSERT_EQ (gradient.size(), parameters.size());

    // Going block by block allows a second check: a block whose analytic and numeric gradients are
    // both 0 would pass the comparison (0 / 1e-5 = 0), and only its largest gradient shows that
    // nothing reaches it.
    for (const auto& block : layout.blocks())
    {
        double largest = 0.0;

        for (size_t k = block.offset; k < block.offset + block.size(); ++k)
        {
            constexpr double step = 1e-6;
            // A fresh copy for each element keeps every other parameter at its exact value.
            auto shifted = parameters;
            shifted[k] = parameters[k] + step;
            const auto above = sequenceLoss<double> (layout, shifted, features, targets, nullptr);
            shifted[k] = parameters[k] - step;
            const auto below = sequenceLoss<double> (layout, shifted, features, targets, nullptr);
            // The central difference's own error shrinks with the square of the step, so at 1e-6
            // it is far below the tolerance.
            const auto numeric = (above - below) / (2.0 * step);
            // Below 1e-5 the difference quotient's own rounding (~1e-10) would dominate: such
            // tiny gradients are held to 1e-8 absolute instead.
            const auto scale = std::max ({ std::abs (numeric), std::abs (gradient[k]), 1e-5 });
            EXPECT_LT (std::abs (numeric - gradient[k]) / scale, 1e-3)
                << block.fileName << " element " << k - block.offset << ": " << gradient[k] << " vs " << numeric;
            largest = std::max (largest, std::abs (gradient[k]));
        }

        EXPECT_GT (largest, 1e-6) << block.fileName << " gets no gradient at all";
    }
}

TEST (BeatNetworkTrainer, ExportedFilesRunInTheEngineAsInTheTrainer)
{
    // The full layout with rectangular input weights: a file written in the wrong order (or
    // read transposed) changes the engine's output.
    TrainerSettings settings;
    settings.seed = 3;
    BeatNetworkTrainer trainer (settings);
    const auto& layout = trainer.layout();
    ASSERT_EQ (layout.blocks().size(), 92u);

    testing::TempFolder folder;
    exportNetwork (layout, trainer.parameters, folder.path());

    for (const auto& block : layout.blocks())
    {
        const auto array = mir::npy::read<float> (folder.file (block.fileName));
        // A column count of 0 marks a vector, which is stored with one dimension, {rows}, and not
        // as {rows, 0}.
        const auto expectedShape = block.columns == 0 ? std::vector<uint64_t> { (uint64_t) block.rows }
                                                      : std::vector<uint64_t> { (uint64_t) block.rows, (uint64_t) block.columns };
        EXPECT_EQ (array.shape, expectedShape) << block.fileName;
        // Exact equality is right here, since the floats are stored and not recomputed. The length
        // compared is the file's, so a file that is too short shows in the shape check above.
        EXPECT_TRUE (std::equal (array.values.begin(), array.values.end(),
                                 trainer.parameters.begin() + (std::ptrdiff_t) block.offset))
            << block.fileName;
    }

    // From here two separate calculations meet: the engine's model works from the files,
    // forwardActivations from the parameters in memory.
    mir::ActivationModel model (mir::ActivationModel::loadWeights (folder.path()));
    const auto features = randomFeatures (300, layout.inputWidth(), 5);
    model.process (features);
    const auto expected = forwardActivations (layout, trainer.parameters, features);

    ASSERT_EQ (model.activations.rows(), 300);
    // A tolerance, unlike the file check above, because two implementations may round their sums
    // differently.
    EXPECT_LT ((model.activations - expected).cwiseAbs().maxCoeff(), 1e-5f);
}

TEST (BeatNetworkTrainer, DenseBoundKeepsEveryClassAboveZero)
{
    // With the third layer's biases at 20 every hidden output there is 1; dense weights of
    // +3 for "no beat" and -3 for the others over 50 inputs spread the logits by 300 and expf
    // underflows the losing classes to exactly 0.
    const BeatNetworkLayout layout (8, 25);
    TrainerSettings settings;
    settings.inputWidth = 8;
    // Only the input width is set, so the hand-made layout fits these parameters as long as the
    // default number of units is 25.
    BeatNetworkTrainer trainer (settings);
    auto parameters = trainer.parameters;

    // The layer's weights become 0, so its outputs no longer depend on the features or the earlier
    // layers, and the logits below follow from the dense layer alone.
    for (const auto& block : layout.blocks())
        if (block.fileName.startsWith ("tl"))
            for (size_t k = 0; k < block.size(); ++k)
                parameters[block.offset + k] = block.fileName.endsWith ("b.kvd") ? 20.0f : 0.0f;

    const auto& dense = layout.block ("dld.kvd");

    // The elements run through the three classes in turn, so k % 3 == 0 is "no beat". Over 50
    // inputs of 1 its weights add up to 150 and the others' to -150.
    for (size_t k = 0; k < dense.size(); ++k)
        parameters[dense.offset + k] = k % 3 == 0 ? 3.0f : -3.0f;

    // Reads the parameters anew at each call, so the same lambda serves before and after the
    // constraint.
    const auto weights = [&] { return layout.weights (parameters); };
    EXPECT_GT (logitSpread (weights().denseWeights, weights().denseBias), 80.0);

    const auto features = randomFeatures (50, 8, 9);
    auto minimumOf = [&]
    {
        mir::ActivationModel model (weights());
        model.process (features);
        return model.activations.minCoeff();
    };
    // Shows that the problem is really there first; without it the last expectation could pass
    // with no constraint at all.
    EXPECT_EQ (minimumOf(), 0.0f) << "the fixture no longer shows the underflow";

    constrainDenseLayer (layout, parameters);
    // e^-80 is about 1.8e-35, still above the smallest normal float of about 1.2e-38, so a spread
    // below 80 leaves the weakest class a nonzero share.
    EXPECT_LT (logitSpread (weights().denseWeights, weights().denseBias), 80.0);
    EXPECT_GT (minimumOf(), 0.0f);
}

TEST (BeatNetworkTrainer, ShortRunIsTheSameAtAnyThreadCountAndWhenResumed)
{
    // 20 sequences of 20 s, two passes, on the full layout.
    std::vector<TrainingSequence> sequences;

    // At 100 frames a second the periods of 40 to 59 frames are tempos from 150 down to about 102
    // BPM, each sequence with its own noise.
    for (int s = 0; s < 20; ++s)
        sequences.push_back (pulseSequence (2000, 314, 40 + s, s % 7, 100 + (uint64_t) s));

    TrainerSettings settings;
    settings.seed = 42;
    settings.passes = 2;
    settings.batchSize = 4;

    auto run = [&] (int threads, const juce::File& folder, int64_t stopAfter, std::vector<double>* losses)
    {
        settings.threads = threads;
        BeatNetworkTrainer trainer (settings);
        const auto checkpoint = folder.getChildFile ("run.checkpoint");
        auto record = [losses] (int64_t, double loss)
        {
            if (losses != nullptr)
                losses->push_back (loss);
        };

        if (stopAfter > 0)
        {
            // Stopping early makes train return false. The second trainer continues from the file
            // alone, so any state that the checkpoint lacked would change the exported bytes. Step
            // 3 lies inside the first pass of five steps, so the place within a pass has to
            // survive as well.
            EXPECT_FALSE (trainer.train (sequences, checkpoint, 2, stopAfter, record));
            BeatNetworkTrainer resumed (settings);
            resumed.loadCheckpoint (checkpoint);
            EXPECT_EQ (resumed.nextStep(), stopAfter);
            EXPECT_TRUE (resumed.train (sequences, checkpoint, 2, -1, record));
            exportNetwork (resumed.layout(), resumed.parameters, folder);
        }
        else
        {
            EXPECT_TRUE (trainer.train (sequences, {}, 0, -1, record));
            exportNetwork (trainer.layout(), trainer.parameters, folder);
        }

        return folderBytes (folder);
    };

    testing::TempFolder one, eight, resumed;
    std::vector<double> losses;
    const auto single = run (1, one.path(), 0, &losses);
    // 20 sequences in batches of 4 are five steps a pass, ten over two passes.
    ASSERT_EQ (losses.size(), 10u);
    // No tolerance: the results must agree to the last bit. Eight threads are more than a batch
    // has sequences, and three do not divide it evenly, so the sum must not depend on how the work
    // is shared out.
    EXPECT_EQ (single, run (8, eight.path(), 0, nullptr));
    EXPECT_EQ (single, run (3, resumed.path(), 3, nullptr));

    // It learns: the second pass fits the pulses better than the first.
    const auto firstPass = (losses[0] + losses[1] + losses[2] + losses[3] + losses[4]) / 5.0;
    const auto secondPass = (losses[5] + losses[6] + losses[7] + losses[8] + losses[9]) / 5.0;
    EXPECT_LT (secondPass, firstPass);
}

TEST (BeatNetworkTrainer, CheckpointOfOtherSettingsOrTruncatedIsRefusedByName)
{
    testing::TempFolder folder;
    TrainerSettings settings;
    settings.inputWidth = 6;
    settings.units = 3;
    const auto file = folder.file ("a.checkpoint");
    BeatNetworkTrainer (settings).saveCheckpoint (file);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto truncated = folder.file ("truncated.checkpoint");
    // Only the last four bytes go, so the beginning of the file is still in order and the loss has
    // to be noticed further on.
    ASSERT_TRUE (truncated.replaceWithData (bytes.getData(), bytes.getSize() - 4));
    const auto notOne = folder.file ("text.checkpoint");
    ASSERT_TRUE (notOne.replaceWithText ("hello"));

    // In the first three cases a whole checkpoint meets a trainer with one setting changed; in the
    // last three the settings are right and the file is cut short, plain text or absent.
    struct Case
    {
        juce::File file;
        TrainerSettings settings;
    };
    auto otherSeed = settings;
    otherSeed.seed = 2;
    auto otherUnits = settings;
    otherUnits.units = 4;
    auto otherData = settings;
    otherData.dataFingerprint = 9;

    for (const auto& [source, trying] : { Case { file, otherSeed }, Case { file, otherUnits }, Case { file, otherData },
                                          Case { truncated, settings }, Case { notOne, settings },
                                          Case { folder.file ("missing"), settings } })
    {
        BeatNetworkTrainer trainer (trying);
        // Kept to show that loading is all or nothing: a refused file must not leave some of its
        // values behind.
        const auto before = trainer.parameters;

        try
        {
            trainer.loadCheckpoint (source);
            // Records the failure without throwing, so the remaining cases still run.
            ADD_FAILURE() << source.getFileName() << " was taken";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_NE (std::string (error.what()).find (source.getFileName().toStdString()), std::string::npos) << error.what();
        }

        EXPECT_EQ (trainer.parameters, before) << "a refused checkpoint changed the parameters";
    }
}
TEST (BeatNetworkTrainer, ShippedNetworkFitsTheShippedFilterbanksAndKeepsTheDenseBound)
{
    // A network means something only with the filterbanks it was trained on; its files
    // must chain, take the shipped features' width and keep every class above 0.
    const auto folder = mir::getBeatDetectionParametersDirectory();
    // Only the file names are wanted, so the smallest layout will do.
    const BeatNetworkLayout names (1, 1);
    // Three outcomes follow: no file skips the test, some but not all fail it, and a full set goes
    // on to the checks.
    bool any = false, all = true;

    for (const auto& block : names.blocks())
    {
        const bool exists = folder.getChildFile (block.fileName).existsAsFile();
        any = any || exists;
        all = all && exists;
    }

    if (! any)
        GTEST_SKIP() << "no beat network in " << folder.getFullPathName() << " yet (scripts/train-analysis-data)";

    ASSERT_TRUE (all) << "only some of the 92 network files are in " << folder.getFullPathName();
    const auto weights = mir::ActivationModel::getDefaultWeights();
    const mir::ActivationModel model (weights);
    EXPECT_EQ (model.inputWidth(), mir::PreprocessingChain (folder).featureWidth());
    EXPECT_LT (logitSpread (weights.denseWeights, weights.denseBias), 80.0);

    // A missing file reads as empty text, so it fails the expectation below as well.
    juce::String provenance = folder.getChildFile ("PROVENANCE.md").loadFileAsString();
    EXPECT_TRUE (provenance.contains ("## Beat network")) << "the network's provenance is not recorded";
}
} // namespace kelvo::tools::analysis_data
