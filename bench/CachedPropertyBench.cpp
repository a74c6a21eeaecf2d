// Reading a cached property against looking the value up in its state tree, and the cost of an
// undoable write. Run by hand; nothing here asserts a time.
#include "engine/core/CachedProperty.h"

#include <benchmark/benchmark.h>

namespace
{
const juce::Identifier gainId { "gain" };

/** A node with a realistic number of neighbouring properties, so the tree lookup has to search. */
juce::ValueTree makeNode()
{
    juce::ValueTree node { "Clip" };
    for (int i = 0; i < 12; ++i)
        node.setProperty ("property" + juce::String (i), i, nullptr);
    node.setProperty (gainId, 0.5, nullptr);
    return node;
}

void atomicRead (benchmark::State& state)
{
    auto node = makeNode();
    kelvo::core::AtomicCachedProperty<float> gain { node, gainId, nullptr, 1.0f, false };

    for (auto _ : state)
        benchmark::DoNotOptimize (gain.get());
}
BENCHMARK (atomicRead);

void plainRead (benchmark::State& state)
{
    auto node = makeNode();
    kelvo::core::CachedProperty<float> gain { node, gainId, nullptr, 1.0f, false };

    for (auto _ : state)
        benchmark::DoNotOptimize (gain.get());
}
BENCHMARK (plainRead);

void treeLookup (benchmark::State& state)
{
    auto node = makeNode();

    for (auto _ : state)
        benchmark::DoNotOptimize (static_cast<float> (static_cast<double> (node[gainId])));
}
BENCHMARK (treeLookup);

void setValueWithUndo (benchmark::State& state)
{
    kelvo::core::UndoContext context;
    auto node = makeNode();
    kelvo::core::CachedProperty<float> gain { node, gainId, &context, 1.0f, false };
    float value = 0.0f;

    for (auto _ : state)
    {
        context.undoManager.beginNewTransaction();
        gain.setValue (value += 1.0f, gain.effectiveUndoManager());
    }
}
BENCHMARK (setValueWithUndo);
} // namespace

BENCHMARK_MAIN();
