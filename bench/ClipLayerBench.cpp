// The canvas's item layers on the editor's bench mix of 500 clips (four lanes, songs of five
// clips, clips of four beats end to end): one build of the tempo row (7), the group frames (10),
// the clips (11) and the group outlines (12), as the canvas's layout runs them at every change,
// with every clip in view (3.2 px a beat on a 1600 px canvas) and with 20 in view (80 px a beat).
// The goals are 8 ms and 1 ms. Run by hand; nothing here asserts a time.
#include "ui/bridge/EngineQueries.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/editor/CanvasLayers.h"
#include "ui/editor/MixEditorCanvasLayers.h"

#include "EditorBenchMix.h"
#include "QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using editor::CanvasLayer;

benchmix::EditorBenchMix& sharedMix()
{
    static benchmix::EditorBenchMix shared;
    return shared;
}

// The layers measured, taken from the editor's own table; the others stay empty.
editor::CanvasLayerSlots measuredLayers()
{
    const auto all = editor::mixEditorCanvasLayers();
    editor::CanvasLayerSlots measured;
    for (const auto layer : { CanvasLayer::tempoTargets, CanvasLayer::songGroupFrames, CanvasLayer::clipViews, CanvasLayer::songElements })
        measured[layer] = all[layer];
    return measured;
}

std::size_t countElements (const std::vector<kit::CanvasElement>& elements)
{
    std::size_t count = elements.size();
    for (const auto& element : elements)
        count += countElements (element.children);
    return count;
}

void buildLayers (benchmark::State& state, double pixelsPerBeat)
{
    const auto mix = sharedMix().mix();
    editing::MixEditorState editorState (mix);
    editing::SongListModel songList (mix);
    editing::TimelineViewport viewport (800.0, pixelsPerBeat);
    viewport.setWidth (1600.0);
    viewport.setContentLength (600.0);
    editor::CanvasState canvas (editorState, viewport, songList);
    // A selected clip and a selected group, so that the selection's looks are built too.
    editorState.setSelection ({ editing::EditItem::ofClip (bridge::clipOf (mix, 7)),
                                editing::EditItem::ofSong (editorState.songsByLane().at (2).at (1)) });
    const auto table = measuredLayers();
    const auto frame = editor::makeCanvasFrame (editor::canvasLayout (mix, 1600.0, 600.0), viewport, 600.0);

    std::size_t elements = 0;
    for (auto _ : state)
    {
        const auto layers = editor::buildCanvasLayers (canvas, frame, table);
        elements = countElements (layers);
        benchmark::DoNotOptimize (elements);
    }
    state.counters["elements"] = static_cast<double> (elements);
}

void BM_ItemLayersAllInView (benchmark::State& state)
{
    buildLayers (state, 3.2);
}
BENCHMARK (BM_ItemLayersAllInView)->Unit (benchmark::kMillisecond);

void BM_ItemLayersTwentyInView (benchmark::State& state)
{
    buildLayers (state, 80.0);
}
BENCHMARK (BM_ItemLayersTwentyInView)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    // The views measure their texts with the UI's fonts.
    return benchqt::runWidgetBenchmarks (argc, argv);
}
