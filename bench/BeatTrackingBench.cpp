// The beat tracker's stages on one minute of 44.1 kHz audio each: input features with the
// shipped filterbanks, and the network at the reference layout (three bidirectional layers
// of 25 units over 314 feature columns), and decoding with the shipped decoder tables. Run by
// hand; nothing here asserts a time.
#include "engine/core/DataFolders.h"
#include "engine/mir/ActivationModel.h"
#include "engine/mir/PostprocessingChain.h"
#include "engine/mir/PreprocessingChain.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <random>

namespace
{
using namespace kelvo::mir;

constexpr size_t samplesPerMinute = 60 * 44100;
// Over 60 s this is 100 frames a second, or one frame per 441 samples.
constexpr Eigen::Index framesPerMinute = 6000;

/** Noise under a click every half second, so that the bands move as in music. */
std::vector<float> oneMinuteOfAudio()
{
    std::mt19937 random (17);
    std::uniform_real_distribution<float> noise (-0.1f, 0.1f);
    std::vector<float> samples (samplesPerMinute);

    // The click is a sine over the first 200 of every 22050 samples, about 4.5 ms at roughly 2.1
    // kHz. With the noise added, the peak stays within 0.9.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = noise (random) + ((i % 22050) < 200 ? 0.8f * std::sin ((float) i * 0.3f) : 0.0f);

    return samples;
}

void features (benchmark::State& state)
{
    // The optional lets the chain be built inside the try block and still be alive for the loop
    // after it. If loading the parameters throws, the benchmark is reported as skipped and returns
    // before any timing.
    std::optional<PreprocessingChain> chain;

    try
    {
        chain.emplace (getBeatDetectionParametersDirectory());
    }
    catch (const AnalysisParameterError& error)
    {
        state.SkipWithError (error.what());
        return;
    }

    const auto samples = oneMinuteOfAudio();

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (chain->process (samples.data(), samples.size()));
        benchmark::ClobberMemory();
    }

    // Bands are counted as half the feature columns, so a width of 314 gives 157.
    state.counters["bands"] = (double) chain->featureWidth() / 2.0;
}
BENCHMARK (features)->Unit (benchmark::kMillisecond);

// Draws one direction's weights from the caller's generator, so successive calls differ yet repeat
// from run to run. Input matrices are inputWidth by units and recurrent ones units by units.
LSTMLayer::Weights randomDirection (std::mt19937& random, Eigen::Index inputWidth, Eigen::Index units)
{
    std::uniform_real_distribution<float> value (-0.3f, 0.3f);
    // The explicit Vector and Matrix conversions evaluate Eigen's lazy expressions here; left as
    // expressions, they would draw new random numbers each time they were read.
    const auto vector = [&] { return Vector (Vector::NullaryExpr (units, [&] { return value (random); })); };
    const auto matrix = [&] (Eigen::Index rows) { return Matrix (Matrix::NullaryExpr (rows, units, [&] { return value (random); })); };
    const auto gate = [&] { return Gate::Weights { vector(), vector(), matrix (inputWidth), matrix (units) }; };

    return { { vector(), matrix (inputWidth), matrix (units) }, gate(), gate(), gate() };
}

void network (benchmark::State& state)
{
    constexpr Eigen::Index inputWidth = 314, units = 25;
    std::mt19937 random (5);
    ActivationModel::Weights weights;

    // Six entries are three layers of two directions. The first pair reads the 314 features; the
    // later ones read both directions of the layer below, 2 * 25 = 50 columns.
    for (size_t i = 0; i < 6; ++i)
        weights.layers[i] = randomDirection (random, i < 2 ? inputWidth : 2 * units, units);

    weights.denseWeights = Matrix::Random (2 * units, 3);
    weights.denseBias = { 0.1f, -0.2f, 0.05f };
    ActivationModel model (weights);

    std::uniform_real_distribution<float> feature (0.0f, 1.5f);
    // Declared as Matrix rather than auto so that the random input is filled once, outside the
    // timed loop.
    const Matrix input = Matrix::NullaryExpr (framesPerMinute, inputWidth, [&] { return feature (random); });

    for (auto _ : state)
    {
        model.process (input);
        benchmark::DoNotOptimize (model.activations.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK (network)->Unit (benchmark::kMillisecond);

/** Activations of a steady 120 BPM bar of four, blurred by noise: no beat between beats. */
Matrix oneMinuteOfActivations()
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> noise (0.0f, 0.1f);
    Matrix activations (framesPerMinute, 3);

    for (Eigen::Index t = 0; t < framesPerMinute; ++t)
    {
        // Beats fall on frames 7, 57, 107 and 157, and every fourth, from frame 7 to 207, is a
        // downbeat. Fifty frames at 100 a second are half a second, hence 120 BPM.
        const bool beat = t % 50 == 7;
        const bool downbeat = beat && t % 200 == 7;
        // Column 0 is high between beats, column 1 on beats other than the downbeat, column 2 on
        // downbeats.
        const float row[3] = { beat ? 0.1f : 0.9f, beat && ! downbeat ? 0.8f : 0.05f, downbeat ? 0.8f : 0.05f };
        for (int c = 0; c < 3; ++c)
            activations (t, c) = row[c] + noise (random);
        // The noise moves the row's sum away from 1, so each row is scaled back to add up to 1.
        activations.row (t) /= activations.row (t).sum();
    }

    return activations;
}

void decoding (benchmark::State& state)
{
    std::optional<PostprocessingChain> chain;

    try
    {
        chain.emplace (HiddenMarkovModel::load (getBeatDetectionParametersDirectory()));
    }
    catch (const AnalysisParameterError& error)
    {
        state.SkipWithError (error.what());
        return;
    }

    const auto activations = oneMinuteOfActivations();

    for (auto _ : state)
    {
        // Each pass starts from a reset chain, so no iteration decodes on top of the previous
        // minute. The reset is timed too.
        chain->reset();
        benchmark::DoNotOptimize (chain->process (activations));
        benchmark::ClobberMemory();
    }

    state.counters["states"] = (double) chain->hmm.getNumStates();
    state.counters["backPointerBytesPerFrame"] = (double) chain->hmm.getBackPointerBytesPerFrame();
    // The tempo is what the last pass left in the chain, so it must be read after the loop.
    state.counters["bpm"] = chain->bpm;
}
BENCHMARK (decoding)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
