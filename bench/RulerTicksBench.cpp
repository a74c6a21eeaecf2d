// The rulers' ticks of a 30 000-beat mix with 200 tempo targets, for a 1600 px window at its end,
// at 1 and at 800 px a beat: the beat ruler's ticks, the mix time ruler's (every segment before
// the window is counted, not walked) and the lane header column's rebuild over the editor's
// bench mix (four lanes, each reading its levels from the player). The goal is 0.5 ms each.
// Run by hand; nothing here asserts a time.
#include "ui/editing/GridStep.h"
#include "ui/editor/CanvasLayout.h"
#include "ui/editor/LaneHeaderColumn.h"
#include "ui/kit/paint/TickMark.h"

#include "EditorBenchMix.h"
#include "QtBenchmarkMain.h"

#include <vector>

namespace
{
constexpr double mixBeats = 30000.0;
constexpr double windowWidth = 1600.0;

std::vector<kit::TempoPoint> tempoTargets()
{
    std::vector<kit::TempoPoint> targets;
    for (int i = 0; i < 200; ++i)
        targets.push_back ({ mixBeats / 200.0 * i, 118.0 + (i % 7) });
    return targets;
}

void BM_BeatTicks (benchmark::State& state)
{
    const double pixelsPerBeat = static_cast<double> (state.range (0));
    const double right = mixBeats * pixelsPerBeat;
    const kit::BeatTickSpan span { pixelsPerBeat, right - windowWidth, right, 0.0, 0.0 };
    const auto step = editing::gridStepForZoom (windowWidth / pixelsPerBeat);
    std::size_t ticks = 0;
    for (auto _ : state)
    {
        const auto made = kit::beatTicks (span, step);
        ticks = made.size();
        benchmark::DoNotOptimize (made.data());
    }
    state.counters["ticks"] = static_cast<double> (ticks);
}
BENCHMARK (BM_BeatTicks)->Arg (1)->Arg (800)->Unit (benchmark::kMicrosecond);

void BM_MixTimeTicks (benchmark::State& state)
{
    const double pixelsPerBeat = static_cast<double> (state.range (0));
    const auto targets = tempoTargets();
    const double right = mixBeats * pixelsPerBeat;
    const double left = right - windowWidth;
    const auto step = kit::mixTimeStep (windowWidth / pixelsPerBeat * 0.5);
    std::size_t ticks = 0;
    for (auto _ : state)
    {
        const auto made = kit::mixTimeTicks (targets, 0.0, pixelsPerBeat, left, right, step);
        ticks = made.size();
        benchmark::DoNotOptimize (made.data());
    }
    state.counters["ticks"] = static_cast<double> (ticks);
}
BENCHMARK (BM_MixTimeTicks)->Arg (1)->Arg (800)->Unit (benchmark::kMicrosecond);

void BM_LaneHeaderColumnRebuild (benchmark::State& state)
{
    static benchmix::EditorBenchMix bench;
    const auto mix = bench.mix();
    editor::LaneHeaderColumn column (mix, {});
    const auto layout = editor::computeCanvasLayout (std::vector<bool> (benchmix::lanes, false), true, 1600.0, 800.0);
    column.resize (48, 800);
    for (auto _ : state)
        column.refresh (layout);
    state.counters["headers"] = static_cast<double> (column.headers().size());
}
BENCHMARK (BM_LaneHeaderColumnRebuild)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    // The column's widgets need a GUI application.
    return benchqt::runWidgetBenchmarks (argc, argv);
}
