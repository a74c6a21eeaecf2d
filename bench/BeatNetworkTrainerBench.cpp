// The beat network trainer's throughput at the shipped size (input 314, 25 units): the
// forward pass alone and forward with backpropagation, eight sequences of 10 s on eight
// threads, counted in frames.
#include "tools/analysis_data/BeatNetworkTrainer.h"

#include <benchmark/benchmark.h>

#include <random>
#include <thread>

namespace
{
using namespace kelvo::tools::analysis_data;

constexpr int threadCount = 8;
constexpr Eigen::Index framesPerSequence = 1000;

// The fixed seed gives each run the same batch: one sequence per thread, every one of them
// framesPerSequence rows by `width` columns.
std::vector<TrainingSequence> sequences (Eigen::Index width)
{
    std::mt19937_64 random (1);
    std::vector<TrainingSequence> result (threadCount);

    for (auto& sequence : result)
    {
        sequence.features.resize (framesPerSequence, width);

        // The shift keeps the top 24 of the 64 random bits, which a float holds exactly, so
        // dividing by 2^24 gives values from 0 up to but not including 1.
        for (Eigen::Index k = 0; k < sequence.features.size(); ++k)
            sequence.features.data()[k] = (float) (random() >> 40) / (float) (1 << 24);

        std::vector<uint8_t> classes ((size_t) framesPerSequence, 0), counted ((size_t) framesPerSequence, 1);

        // Every 50th frame is marked, and every fourth mark gets class 2: frames 0 and 200 are 2,
        // while 50, 100 and 150 are 1. That makes 20 marks in 1000 frames, five of them class 2;
        // `counted` stays 1 for all frames.
        for (size_t t = 0; t < classes.size(); t += 50)
            classes[t] = t % 200 == 0 ? 2 : 1;

        sequence.targets = beatTargets (classes, counted, 4.0f);
    }

    return result;
}

void BM_Forward (benchmark::State& state)
{
    const BeatNetworkTrainer trainer (TrainerSettings {});
    const auto batch = sequences (trainer.layout().inputWidth());

    for (auto _ : state)
    {
        std::vector<std::thread> workers;

        // One thread per sequence. The lambda captures by reference, which holds because `batch`
        // outlives the loop and the workers are joined before the iteration ends. Starting and
        // joining the threads is part of the measured time.
        for (const auto& sequence : batch)
            workers.emplace_back ([&] { benchmark::DoNotOptimize (forwardActivations (trainer.layout(), trainer.parameters, sequence.features)); });

        for (auto& worker : workers)
            worker.join();
    }

    state.SetItemsProcessed (state.iterations() * threadCount * framesPerSequence);
}

void BM_ForwardAndBackward (benchmark::State& state)
{
    const BeatNetworkTrainer trainer (TrainerSettings {});
    const auto batch = sequences (trainer.layout().inputWidth());
    std::vector<const TrainingSequence*> pointers;

    // The pointers refer to elements of `batch`, so it must stay alive and unresized while they
    // are in use.
    for (const auto& sequence : batch)
        pointers.push_back (&sequence);

    std::vector<float> gradient;

    for (auto _ : state)
        benchmark::DoNotOptimize (trainer.batchGradient (pointers, gradient, threadCount));

    state.SetItemsProcessed (state.iterations() * threadCount * framesPerSequence);
}
} // namespace

// The work runs on other threads, so wall-clock time is measured; the main thread's CPU time would
// leave most of it out and inflate the frame rate.
BENCHMARK (BM_Forward)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_ForwardAndBackward)->Unit (benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
