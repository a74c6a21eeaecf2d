// The transition effects panel over a transition with three slot effects (filter, echo, reverb):
// a refresh in place, as each reported change of the transition runs it at the next frame (the
// block column, the mixer strip and the three cards read again, their knobs rebuilt in place), and
// a whole panel made afresh, as focusing the transition does. The goal is 2 ms for a refresh.
// Run by hand; nothing here asserts a time.
#include "ui/bridge/Bound.h"
#include "ui/editing/MixEditorState.h"
#include "ui/transitions/TransitionEffectsEditor.h"

#include "EditorBenchMix.h"
#include "QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

namespace
{
struct PanelScene
{
    benchmix::EditorBenchMix bench;
    bridge::Handle<MixClipTransitionHandle> transition;

    PanelScene()
    {
        const auto mix = bench.mix();
        transition = MIXWELL_ENGINE (mixClipTransition_construct) (mix);
        MIXWELL_ENGINE (mixClipTransition_setRangeOnMix) (transition, ::TimeRange { benchmix::clipBeats - 2.0, benchmix::clipBeats + 2.0 });
        MIXWELL_ENGINE (mixClipTransition_setLaneIndex) (transition, 0);
        MIXWELL_ENGINE (mix_addEffectBlock) (mix, transition);
        const char* kinds[] { "filter", "echo", "reverb" };
        for (int slot = 0; slot < 3; ++slot)
            MIXWELL_ENGINE (mixClipTransition_addSlotEffect) (transition, slot,
                                                              MIXWELL_ENGINE (transitionEffect_fromUniqueId) (kinds[slot], transition));
    }
};

PanelScene& scene()
{
    static PanelScene shared;
    return shared;
}

void BM_EffectsPanelRefresh (benchmark::State& state)
{
    auto& s = scene();
    editing::MixEditorState editor (s.bench.mix());
    editor.setSelection ({ editing::EditItem::ofClipTransition (s.transition) });
    const transitions::TransitionEffectsEditor::Services services;
    transitions::TransitionEffectsEditor panel (s.transition, s.bench.mix(), editor, 0, services);
    panel.resize (1400, 224);
    for (auto _ : state)
        panel.refresh();
    state.counters["rowBuilds"] = panel.rowBuilds();
    state.counters["cards"] = static_cast<double> (panel.slotCards().size());
    state.counters["shown"] = panel.transition() ? 1 : 0;
}
BENCHMARK (BM_EffectsPanelRefresh)->Unit (benchmark::kMillisecond);

void BM_EffectsPanelMadeAfresh (benchmark::State& state)
{
    auto& s = scene();
    editing::MixEditorState editor (s.bench.mix());
    const transitions::TransitionEffectsEditor::Services services;
    for (auto _ : state)
    {
        transitions::TransitionEffectsEditor panel (s.transition, s.bench.mix(), editor, 0, services);
        benchmark::DoNotOptimize (panel.row());
    }
}
BENCHMARK (BM_EffectsPanelMadeAfresh)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    return benchqt::runWidgetBenchmarks (argc, argv);
}
