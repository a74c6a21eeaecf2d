// The song list's rebuild on a mix of 500 clips (four lanes, songs of five clips) with 200
// tempo targets: grouping the clips into songs, ordering the rows and giving each target its
// row. Run by hand; nothing here asserts a time.
#include "ui/editing/SongListModel.h"

#include "EditorBenchMix.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
namespace fx = kelvo::testing;
using kelvo::units::Beats;

using benchmix::clipCount;
constexpr int targetCount = 200;
using benchmix::lanes;
using benchmix::clipBeats;

// With 200 tempo targets spread over the mix.
struct SongListMix : benchmix::EditorBenchMix
{
    SongListMix()
    {
        const auto timeline = MIXWELL_ENGINE (mix_timeline) (mix());
        const double length = clipBeats * clipCount / lanes;
        for (int i = 0; i < targetCount; ++i)
            MIXWELL_ENGINE (mixTimeline_addNewTempoTarget) (timeline, length * (i + 0.5) / targetCount, 120.0 + i % 8, i % 2 == 0);
    }
};

void BM_SongListRebuild (benchmark::State& state)
{
    static SongListMix shared;
    editing::SongListModel list (shared.mix());
    std::size_t assigned = 0;
    for (auto _ : state)
    {
        list.refresh();
        benchmark::DoNotOptimize (list.rows().data());
    }
    for (std::size_t row = 0; row < list.rows().size(); ++row)
        assigned += list.tempoTargetsOfRow (row).size();
    state.counters["rows"] = static_cast<double> (list.rows().size());
    state.counters["targets"] = static_cast<double> (assigned);
}
BENCHMARK (BM_SongListRebuild)->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
