// The music generator on one thread: rendering generated songs, and rendering them with the
// beat tracker's input features (what training reads per song). The counter "realTime" is
// seconds of audio per second of work. Run by hand; nothing here asserts a time.
#include "engine/core/DataFolders.h"
#include "engine/mir/PreprocessingChain.h"
#include "tools/analysis_data/MusicGenerator.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace
{
using namespace kelvo::tools::analysis_data;

/** Training songs, each cut to a minute, so every iteration measures the same work mix. */
SongDescription plan (int64_t index)
{
    auto d = describeSong (musicGeneratorVersion, seedRange (SeedSet::training).seed ((uint64_t) index % 16));
    d.durationSeconds = std::min (d.durationSeconds, 60.0);
    return d;
}

void generation (benchmark::State& state)
{
    double seconds = 0.0;
    int64_t index = 0;
    for (auto _ : state)
    {
        const auto d = plan (index++);
        auto song = render (d);
        benchmark::DoNotOptimize (song.left.data());
        seconds += d.durationSeconds;
    }
    state.counters["realTime"] = benchmark::Counter (seconds, benchmark::Counter::kIsRate);
}

void generationAndFeatures (benchmark::State& state)
{
    std::optional<kelvo::mir::PreprocessingChain> chain;
    try
    {
        chain.emplace (kelvo::mir::getBeatDetectionParametersDirectory());
    }
    catch (const std::exception& error)
    {
        state.SkipWithError (error.what());
        return;
    }
    double seconds = 0.0;
    int64_t index = 0;
    for (auto _ : state)
    {
        const auto d = plan (index++);
        const auto features = networkFeatures (render (d), *chain);
        benchmark::DoNotOptimize (features.data());
        seconds += d.durationSeconds;
    }
    state.counters["realTime"] = benchmark::Counter (seconds, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (generation)->Unit (benchmark::kMillisecond)->MinTime (3.0);
BENCHMARK (generationAndFeatures)->Unit (benchmark::kMillisecond)->MinTime (3.0);

BENCHMARK_MAIN();
