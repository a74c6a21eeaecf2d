// The transition C interface as the UI's block editor drives it: one step of dragging a
// transition along the mix, which carries every assigned curve of its effects; one step of
// dragging an automation point; and a curve's value as the export reads it.
#include "engine/capi/kelvo_clip_transition.h"
#include "engine/capi/kelvo_transition_effect.h"

#include "engine/mix/ClipTransition.h"
#include "engine/mix/CrossoverRamp.h"
#include "engine/mix/KindState.h"
#include "engine/mix/Mix.h"
#include "engine/testing/MixPlayerFixtures.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace kelvo;
namespace fx = kelvo::testing;

mix::ClipTransition& transitionOf (MixClipTransitionHandle handle) { return *reinterpret_cast<mix::ClipTransition*> (handle); }

// Six effects (the three fixed ones, the stem effect and two slots), every automation assigned
// and 32 points on each ramp; each step moves the transition by one beat, the drag's way: all
// steps in one undo transaction. Expected well under 2 ms a step.
void BM_MoveRangeOnMixDragStep (benchmark::State& state)
{
    fx::MixPlayerFixture f;
    auto* context = &f.mix->undoContext;
    auto* handle = mixClipTransition_build (0, 0, reinterpret_cast<MixHandle> (f.mix.get()), 0.0, 32.0);
    mixClipTransition_addStemEffect (handle, reinterpret_cast<TransitionEffectHandle> (new effect::StemsState (context)));
    mixClipTransition_addSlotEffect (handle, 0, reinterpret_cast<TransitionEffectHandle> (new effect::EchoState (context)));
    mixClipTransition_addSlotEffect (handle, 1, reinterpret_cast<TransitionEffectHandle> (new effect::FilterState (context)));

    size_t ramps = 0;
    for (auto* effect : transitionOf (handle).allEffectStates())
    {
        auto& automations = effect->getAutomationList();
        for (size_t i = 0; i < automations.size(); ++i)
        {
            auto& automation = automations.getAutomation (i);
            if (! automation.isAssigned())
                automation.assign();
            for (int p = 0; p < 32; ++p)
                automation.getRamp()->addPoint ({ units::Beats { static_cast<double> (p) }, p / 32.0f });
            ++ramps;
        }
    }

    f.mix->undoContext.undoManager.beginNewTransaction();
    double start = 0.0;

    for (auto _ : state)
    {
        start = start == 0.0 ? 1.0 : 0.0;
        mixClipTransition_moveRangeOnMix (handle, start);
    }

    state.counters["ramps"] = static_cast<double> (ramps);
    mixClipTransition_free (handle);
}
BENCHMARK (BM_MoveRangeOnMixDragStep)->Unit (benchmark::kMicrosecond);

// One step of dragging the middle point of a 32-point ramp back and forth between its
// neighbours: two undoable writes and one republished list. Expected under 20 µs.
void BM_UpdatePoint (benchmark::State& state)
{
    fx::MixPlayerFixture f;
    auto* transition = mixClipTransition_build (0, 0, reinterpret_cast<MixHandle> (f.mix.get()), 0.0, 32.0);
    auto* effect = transitionEffect_fromUniqueId ("volume", transition);
    auto* automation = transitionEffect_automation (effect, 0);

    for (int p = 0; p < 32; ++p)
        effectParameterAutomation_addPoint (automation, { static_cast<double> (p), p / 32.0f });

    f.mix->undoContext.undoManager.beginNewTransaction();
    auto position = 16.0;

    for (auto _ : state)
    {
        position = position == 16.0 ? 16.5 : 16.0;
        effectParameterAutomation_updatePoint (automation, 16, { position, 0.5f });
    }

    transitionEffect_free (effect);
    mixClipTransition_free (transition);
}
BENCHMARK (BM_UpdatePoint)->Unit (benchmark::kMicrosecond);

// The value of a 32-point ramp between two points, as the export reads it. Expected under 0.2 µs.
void BM_ValueAtPosition (benchmark::State& state)
{
    fx::MixPlayerFixture f;
    auto* transition = mixClipTransition_build (0, 0, reinterpret_cast<MixHandle> (f.mix.get()), 0.0, 32.0);
    auto* effect = transitionEffect_fromUniqueId ("volume", transition);
    auto* automation = transitionEffect_automation (effect, 0);

    for (int p = 0; p < 32; ++p)
        effectParameterAutomation_addPoint (automation, { static_cast<double> (p), p / 32.0f });

    auto position = 0.25f;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (effectParameterAutomation_valueAtPosition (automation, position));
        position = position > 31.0f ? 0.25f : position + 0.5f;
    }

    transitionEffect_free (effect);
    mixClipTransition_free (transition);
}
BENCHMARK (BM_ValueAtPosition)->Unit (benchmark::kNanosecond);
} // namespace

BENCHMARK_MAIN();
