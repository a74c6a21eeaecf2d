// The interval boxes of the structure row on the editor's bench mix with 500 intervals of four
// beats each, one after the other: one build of the intervals row's layer, as the canvas's
// layout runs it at every change, on an 800 px canvas with every box in view (0.4 px a beat)
// and with a few in view (40 px a beat). The goal is 2 ms. Run by hand; nothing here asserts
// a time.
#include "ui/bridge/Bound.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/CanvasLayers.h"
#include "ui/transitions/IntervalBoxLayer.h"

#include "EditorBenchMix.h"
#include "QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

namespace
{
inline constexpr int intervalCount = 500;
inline constexpr double intervalBeats = 4.0;

benchmix::EditorBenchMix& sharedMix()
{
    static benchmix::EditorBenchMix shared;
    static const bool intervalsAdded = [] {
        const auto mix = shared.mix();
        MIXWELL_ENGINE (mix_setIntervalsEnabled) (mix, true);
        for (int i = 0; i < intervalCount; ++i)
            MIXWELL_ENGINE (mix_addNewInterval) (mix, TimeSpan { i * intervalBeats, intervalBeats }, "Note", static_cast<std::int16_t> (i % 5));
        return true;
    }();
    (void) intervalsAdded;
    return shared;
}

void buildBoxes (benchmark::State& state, double pixelsPerBeat)
{
    const auto mix = sharedMix().mix();
    const double content = intervalCount * intervalBeats;
    editing::MixEditorState editorState (mix);
    editing::SongListModel songList (mix);
    editing::TimelineViewport viewport (800.0, pixelsPerBeat);
    viewport.setWidth (800.0);
    viewport.setContentLength (content);
    editor::CanvasState canvas (editorState, viewport, songList);
    const auto frame = editor::makeCanvasFrame (editor::canvasLayout (mix, 800.0, 600.0), viewport, content);

    for (auto _ : state)
    {
        const auto boxes = transitions::placeIntervalBoxes (canvas, frame);
        benchmark::DoNotOptimize (boxes.data());
    }
}

void BM_IntervalBoxesAllInView (benchmark::State& state)
{
    buildBoxes (state, 800.0 / (intervalCount * intervalBeats));
}
BENCHMARK (BM_IntervalBoxesAllInView)->Unit (benchmark::kMillisecond);

void BM_IntervalBoxesFewInView (benchmark::State& state)
{
    buildBoxes (state, 40.0);
}
BENCHMARK (BM_IntervalBoxesFewInView)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    return benchqt::runWidgetBenchmarks (argc, argv);
}
