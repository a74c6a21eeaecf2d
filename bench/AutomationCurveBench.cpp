// Evaluating automation curves as the renderer does: one ramp at many positions, and every
// automation of a fully loaded transition for one block. Run by hand; nothing here asserts a time.
#include "engine/mix/EffectSpecs.h"
#include "engine/mix/ClipTransition.h"
#include "engine/mix/CrossoverRamp.h"
#include "engine/mix/KindState.h"

#include <benchmark/benchmark.h>

#include <mutex>

namespace
{
using kelvo::units::Beats;

constexpr double timelineLength = 64.0;

void fillRamp (kelvo::effect::CrossoverRamp& ramp, int numPoints)
{
    juce::Random random (42);

    for (int i = 0; i < numPoints; ++i)
        ramp.addPoint ({ Beats { timelineLength * i / juce::jmax (1, numPoints - 1) }, random.nextFloat() });
}

void rampValueAt (benchmark::State& state)
{
    kelvo::effect::ParameterState level (kelvo::effect::volume::level());
    kelvo::effect::CrossoverRamp ramp (juce::ValueTree { "CrossoverRamp" }, level, nullptr);
    fillRamp (ramp, static_cast<int> (state.range (0)));

    // Positions that sweep the whole curve, a little beyond both ends.
    auto position = -1.0;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (ramp.valueAt (Beats { position }));
        position = position > timelineLength + 1.0 ? -1.0 : position + 0.0117;
    }
}
BENCHMARK (rampValueAt)->Arg (2)->Arg (16)->Arg (128);

struct NoMix : kelvo::mix::ClipTransition::MixLink
{
    juce::ReadWriteLock& getMixLock() override { return lock; }
    void notifyPlayRangesChanged() override {}
    juce::ReadWriteLock lock;
};

// One block of a transition with every effect present and every automation assigned with eight
// points: each curve is read at the block's start and end, under the effects mutex.
void fullTransitionBlock (benchmark::State& state)
{
    NoMix mix;
    kelvo::mix::ClipTransition transition (juce::ValueTree { "Transition" }, nullptr, 0, 0,
                                           { Beats { 0.0 }, Beats { timelineLength } }, mix);
    transition.addStemEffect (std::make_unique<kelvo::effect::StemsState> (nullptr));
    transition.addSlotEffect (0, std::make_unique<kelvo::effect::FilterState> (nullptr));
    transition.addSlotEffect (1, std::make_unique<kelvo::effect::EchoState> (nullptr));
    transition.addSlotEffect (2, std::make_unique<kelvo::effect::NoiseState> (nullptr));

    size_t automationCount = 0;

    for (auto* effect : transition.allEffectStates())
    {
        auto& automations = effect->getAutomationList();

        for (size_t i = 0; i < automations.size(); ++i)
        {
            auto& automation = automations.getAutomation (i);
            automation.assign();
            fillRamp (*automation.getRamp(), 8);
            ++automationCount;
        }
    }

    const auto blockLength = 512.0 / 44100.0 * (128.0 / 60.0); // 512 samples at 128 bpm
    auto start = 0.0;

    for (auto _ : state)
    {
        const std::scoped_lock lock (transition.effectsMutex);
        float sum = 0.0f;

        for (const auto* effect : transition.allEffectStates())
        {
            const auto& automations = effect->getAutomationList();

            for (size_t i = 0; i < automations.size(); ++i)
            {
                const auto& automation = automations.getAutomation (i);
                sum += automation.valueAt (Beats { start }) + automation.valueAt (Beats { start + blockLength });
            }
        }

        benchmark::DoNotOptimize (sum);
        start = start > timelineLength ? 0.0 : start + blockLength;
    }

    state.counters["automations"] = static_cast<double> (automationCount);
}
BENCHMARK (fullTransitionBlock);
} // namespace

BENCHMARK_MAIN();
