/*
 * Runs the trainer's batch gradient with eight threads and compares it bit for bit with the result
 * of one thread. Floating-point sums depend on their order, so equality holds only if the summing
 * order does not follow the order in which workers finish.
 */
#include "tools/analysis_data/BeatNetworkTrainer.h"

#include <gtest/gtest.h>

#include <random>

namespace kelvo::tools::analysis_data
{
TEST (TrainerThreadingStress, EightThreadsSumOneBatchAsOneThreadDoes)
{
    // Sixteen sequences of different lengths, so that the workers finish out of order.
    TrainerSettings settings;
    settings.inputWidth = 12;
    settings.units = 5;
    const BeatNetworkTrainer trainer (settings);
    std::mt19937_64 random (5);
    std::vector<TrainingSequence> sequences (16);

    for (size_t s = 0; s < sequences.size(); ++s)
    {
        // Since 7 and 16 share no factor, the lengths are 16 different ones from 20 to 575 frames;
        // sequence 1 has 279.
        const auto frames = (Eigen::Index) (20 + 37 * ((s * 7) % 16));
        sequences[s].features.resize (frames, settings.inputWidth);

        // Keeps the top 24 bits, which a float holds exactly, and scales them to the range from 0
        // up to but not including 1.
        for (Eigen::Index k = 0; k < sequences[s].features.size(); ++k)
            sequences[s].features.data()[k] = (float) (random() >> 40) / (float) (1 << 24);

        std::vector<uint8_t> classes ((size_t) frames, 0), counted ((size_t) frames, 1);

        for (size_t t = s % 5; t < classes.size(); t += 9)
            classes[t] = t % 4 == 0 ? 2 : 1;

        sequences[s].targets = beatTargets (classes, counted, 3.0f);
    }

    std::vector<const TrainingSequence*> batch;

    for (const auto& sequence : sequences)
        batch.push_back (&sequence);

    std::vector<float> expected, gradient;
    const auto expectedLoss = trainer.batchGradient (batch, expected, 1);

    // Repeats the batch because thread timing varies from round to round.
    for (int round = 0; round < 20; ++round)
    {
        EXPECT_EQ (trainer.batchGradient (batch, gradient, 8), expectedLoss);
        ASSERT_EQ (gradient, expected) << "round " << round;
    }
}
} // namespace kelvo::tools::analysis_data
