// Moving an effect-block bus between transitions, as the player does when a block comes into
// range: kept processors (same kinds) against rebuilt ones, and the reset of an active bus.
// Run by hand; nothing here asserts a time.
#include "engine/mix/KindState.h"
#include "engine/playback/EffectBlockBusProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
using kelvo::mix::ClipTransition;

/** The two things a transition needs of its mix. */
struct BenchMix : ClipTransition::MixLink
{
    juce::ReadWriteLock& getMixLock() override { return lock; }
    void notifyPlayRangesChanged() override {}

    juce::ReadWriteLock lock;
    kelvo::core::UndoContext undoContext;
};

std::unique_ptr<ClipTransition> makeTransition (BenchMix& mix, bool reverbInSlot0)
{
    auto transition = std::make_unique<ClipTransition> (juce::ValueTree { "Transition" }, &mix.undoContext, 0u, 0u,
                                                         juce::Range<kelvo::units::Beats> { kelvo::units::Beats { 0.0 },
                                                                                             kelvo::units::Beats { 16.0 } },
                                                         mix);
    if (reverbInSlot0)
        transition->addSlotEffect (0, std::make_unique<kelvo::effect::ReverbState> (&mix.undoContext));
    else
        transition->addSlotEffect (0, std::make_unique<kelvo::effect::FilterState> (&mix.undoContext));

    transition->addSlotEffect (1, std::make_unique<kelvo::effect::EchoState> (&mix.undoContext));
    transition->addStemEffect (std::make_unique<kelvo::effect::StemsState> (&mix.undoContext));
    return transition;
}

/** Alternates the bus between two transitions; with `sameKinds` their slots hold the same
    kinds, so the bus only rebinds. */
void loadStateAlternating (benchmark::State& state, bool sameKinds)
{
    BenchMix mix;
    const auto a = makeTransition (mix, false);
    const auto b = makeTransition (mix, ! sameKinds);
    kelvo::mix::EffectBlockBusProcessor bus;
    bus.prepare ({ 44100.0, 512, 2 });

    auto useA = true;

    for (auto _ : state)
    {
        bus.loadState (useA ? *a : *b);
        useA = ! useA;
    }

    bus.unloadState();
}

void loadStateKept (benchmark::State& state) { loadStateAlternating (state, true); }
void loadStateRebuilt (benchmark::State& state) { loadStateAlternating (state, false); }

void resetActiveBus (benchmark::State& state)
{
    BenchMix mix;
    const auto transition = makeTransition (mix, true);
    kelvo::mix::EffectBlockBusProcessor bus;
    bus.prepare ({ 44100.0, 512, 2 });
    bus.loadState (*transition);

    auto position = 0.0;

    for (auto _ : state)
    {
        bus.reset ({ kelvo::units::Beats { position }, kelvo::units::Beats { position + 0.25 }, kelvo::units::Tempo { 124.0 } });
        position = position > 16.0 ? 0.0 : position + 0.25;
    }

    bus.unloadState();
}
} // namespace

BENCHMARK (loadStateKept);
BENCHMARK (loadStateRebuilt);
BENCHMARK (resetActiveBus);

BENCHMARK_MAIN();
