// The transition layers on the editor's bench mix of 500 clips with 400 transitions (100 on
// each lane, four beats long, one over every clip boundary), deck pair mode on: one build of the
// transitions (13, with their automation lanes) and of the deck pair's combo boxes (9), as the
// canvas's layout runs them at every change, on an 800 px canvas with every transition in view
// (1.6 px a beat) and with a few in view (40 px a beat). The goal is 4 ms for both. Run by hand;
// nothing here asserts a time.
#include "ui/bridge/Bound.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/CanvasLayers.h"
#include "ui/transitions/TransitionLayer.h"

#include "EditorBenchMix.h"
#include "QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

namespace
{
inline constexpr int transitionCount = 400;

benchmix::EditorBenchMix& sharedMix()
{
    static benchmix::EditorBenchMix shared;
    static const bool transitionsAdded = [] {
        const auto mix = shared.mix();
        for (int i = 0; i < transitionCount; ++i)
        {
            const auto lane = static_cast<std::int64_t> (i % benchmix::lanes);
            const double start = benchmix::clipBeats * (i / benchmix::lanes + 1) - 2.0;
            const auto transition = MIXWELL_ENGINE (mixClipTransition_construct) (mix);
            MIXWELL_ENGINE (mixClipTransition_setRangeOnMix) (transition, ::TimeRange { start, start + 4.0 });
            MIXWELL_ENGINE (mixClipTransition_setLaneIndex) (transition, lane);
            MIXWELL_ENGINE (mix_addEffectBlock) (mix, transition);
        }
        MIXWELL_ENGINE (mix_setDeckPairEnabled) (mix, true);
        return true;
    }();
    (void) transitionsAdded;
    return shared;
}

void buildLayers (benchmark::State& state, double pixelsPerBeat)
{
    const auto mix = sharedMix().mix();
    editing::MixEditorState editorState (mix);
    editing::SongListModel songList (mix);
    editing::TimelineViewport viewport (800.0, pixelsPerBeat);
    viewport.setWidth (800.0);
    viewport.setContentLength (600.0);
    editor::CanvasState canvas (editorState, viewport, songList);
    editor::CanvasLayerSlots all;
    transitions::addTransitionLayers (all);
    const auto frame = editor::makeCanvasFrame (editor::canvasLayout (mix, 800.0, 600.0), viewport, 600.0);

    for (auto _ : state)
    {
        const auto layers = editor::buildCanvasLayers (canvas, frame, all);
        benchmark::DoNotOptimize (layers.data());
    }
}

void BM_TransitionLayersAllInView (benchmark::State& state)
{
    buildLayers (state, 1.6);
}
BENCHMARK (BM_TransitionLayersAllInView)->Unit (benchmark::kMillisecond);

void BM_TransitionLayersFewInView (benchmark::State& state)
{
    buildLayers (state, 40.0);
}
BENCHMARK (BM_TransitionLayersFewInView)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    return benchqt::runWidgetBenchmarks (argc, argv);
}
