// The mix player's block cost: four layers (two time-stretched) and two effect buses, and the
// switch of a bus between transitions whose slots hold different kinds (processors built on
// the render thread).

#include "engine/mix/KindState.h"
#include "engine/playback/Player.h"
#include "engine/testing/MixPlayerFixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace fx = kelvo::testing;

namespace
{
struct BenchMix
{
    explicit BenchMix (int blockSize) : size (blockSize)
    {
        fx::MixSongSpec spec;
        spec.seconds = 30.0;
        const auto song = f.makeSong (spec);
        f.mix->numLanes.setValue (4, nullptr);
        for (int lane = 0; lane < 4; ++lane)
            f.addClip (*song, fx::beatRange (0.0, 48.0), lane).masterTempoOn.setValue (lane < 2, nullptr);
        f.addTransition (fx::beatRange (0.0, 48.0), 0);
        f.addTransition (fx::beatRange (0.0, 48.0), 1);

        fx::preparePlayer (player, blockSize);
        player.assignMix (f.mix.get());
        player.setAutoStop (false);
        player.play();
    }

    ~BenchMix() { player.assignMix (nullptr); }

    fx::MixPlayerFixture f;
    kelvo::mix::Player player { true };
    int size;
};

void processBlock (benchmark::State& state)
{
    BenchMix mix (static_cast<int> (state.range (0)));
    juce::AudioBuffer<float> buffer (2, mix.size);

    for (auto _ : state)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        mix.player.process (block);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}

// A device player walking through adjacent transitions of different slot kinds, block by
// block: the cost of the blocks where buses take their next transition. The loader runs
// before every block, as its look-ahead would on the device.
void blocksAcrossSlotKindSwitches (benchmark::State& state)
{
    const auto blockSize = static_cast<int> (state.range (0));
    const int blocksToEnd = static_cast<int> (9.0 * 22050.0) / blockSize;

    fx::MixPlayerFixture f;
    fx::addSlotKindsMix (f);
    kelvo::mix::Player player { false };
    fx::preparePlayer (player, blockSize);
    player.assignMix (f.mix.get());
    player.setAutoStop (false);
    juce::AudioBuffer<float> buffer (2, blockSize);
    int64_t blocks = 0;
    double worstBlockSeconds = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        player.stop();
        player.seekToBeat (kelvo::units::Beats { 1.5 });
        player.play();
        state.ResumeTiming();

        for (int i = 0; i < blocksToEnd; ++i)
        {
            state.PauseTiming();
            player.getSequencePlayer().loaderPass();
            state.ResumeTiming();

            juce::dsp::AudioBlock<float> block (buffer);
            const auto started = std::chrono::steady_clock::now();
            player.process (block);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
            worstBlockSeconds = std::max (worstBlockSeconds, took.count());
        }

        blocks += blocksToEnd;
    }

    // The mean hides what the device notices: the block where a bus takes its transition.
    state.counters["block_us"] = benchmark::Counter (static_cast<double> (blocks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["worst_block_us"] = worstBlockSeconds * 1.0e6;
    player.assignMix (nullptr);
}

void busSwitchBetweenSlotKinds (benchmark::State& state)
{
    fx::MixPlayerFixture f;
    auto* filtered = f.addTransition (fx::beatRange (0.0, 8.0), 0);
    auto* reverbed = f.addTransition (fx::beatRange (8.0, 16.0), 0);
    filtered->addSlotEffect (0, std::make_unique<kelvo::effect::FilterState> (&f.mix->undoContext));
    reverbed->addSlotEffect (0, std::make_unique<kelvo::effect::ReverbState> (&f.mix->undoContext));

    kelvo::mix::EffectBlockBusProcessor bus;
    bus.prepare ({ 44100.0, 512, 2 });

    for (auto _ : state)
    {
        bus.loadState (*filtered);
        bus.loadState (*reverbed);
    }

    bus.unloadState();
}
} // namespace

BENCHMARK (processBlock)->Arg (128)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK (blocksAcrossSlotKindSwitches)->Arg (128)->Arg (512)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (busSwitchBetweenSlotKinds)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
