// Rendering one 512-frame stereo block at 44.1 kHz through each effect processor, with steady
// parameters and with every automated parameter ramping, and preparing the delay-based ones.
// Run by hand; nothing here asserts a time.
#include "engine/mix/EffectSpecs.h"
#include "engine/mix/CrossoverRamp.h"
#include "engine/mix/KindState.h"
#include "engine/playback/Processor.h"
#include "engine/playback/Progress.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using kelvo::units::Beats;
using kelvo::units::Tempo;

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr double tempoBpm = 120.0;
// At 120 bpm a beat lasts 22050 samples, so a block of 512 covers about 0.0232 beats.
constexpr double beatsPerBlock = blockSize * tempoBpm / 60.0 / sampleRate;
// The ramps rise over this many beats and fall back over as many again.
constexpr double rampBeats = 8.0;

/** Gives every automated parameter a triangle from 0 to 1 and back, so that each block brings a
    new target and every smoother ramps all the time. */
void automateEverything (kelvo::effect::State& state)
{
    auto& automations = state.getAutomationList();
    for (size_t i = 0; i < automations.size(); ++i)
    {
        auto& automation = automations.getAutomation (i);
        // The automation is assigned before its ramp is fetched, since the pointer is used below
        // without a null check.
        automation.assign();
        auto* ramp = automation.getRamp();
        ramp->addPoint ({ Beats { 0.0 }, 0.0f });
        ramp->addPoint ({ Beats { rampBeats }, 1.0f });
        ramp->addPoint ({ Beats { 2.0 * rampBeats }, 0.0f });
    }
}

template <typename StateType>
void processBlock (benchmark::State& benchmarkState, bool ramping)
{
    // The null takes the place of an undo context, so nothing done to this state is recorded for
    // undo.
    StateType state (nullptr);
    // The ramps are in place before the processor is built and loads the state, and outside the
    // timed loop.
    if (ramping)
        automateEverything (state);

    const auto isStems = state.effectSpec().uniqueId == "stems";
    // Only the buffer widens for the stems effect; the spec given to prepare is the same for every
    // type.
    const auto numChannels = isStems ? 8 : 2;

    auto processor = state.buildProcessor();
    processor->loadState (state);
    processor->prepare ({ sampleRate, blockSize, 2 });
    processor->reset ({ Beats { 0.0 }, Beats { beatsPerBlock }, Tempo { tempoBpm } });

    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    // The fixed seed gives each run and each effect the same noise, spread over -0.25 to just
    // under 0.25: a draw of 0.75 becomes 0.125.
    juce::Random random (7);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));
    // The block is a view that owns no samples, so the buffer has to outlive it. The noise is
    // written once, not per iteration.
    juce::dsp::AudioBlock<float> block (buffer);

    // Decaying tails can sink into denormal floats, which are slow on many CPUs and would distort
    // the timings; they are flushed to zero until this scope ends.
    juce::ScopedNoDenormals noDenormals;
    auto position = 0.0;
    for (auto _ : benchmarkState)
    {
        const kelvo::effect::Progress progress { Beats { position }, Beats { position + beatsPerBlock }, Tempo { tempoBpm } };
        processor->process (block, progress, state);
        // Reading a sample and clobbering memory keep the compiler from dropping the rendering as
        // unused work.
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
        benchmark::ClobberMemory();
        position += beatsPerBlock;
        // One triangle spans 16 beats, about 689 blocks. Subtracting the span instead of setting
        // zero keeps the remainder: 16.01 goes on from 0.01, so later passes meet the ramps at
        // slightly different positions.
        if (position > 2.0 * rampBeats)
            position -= 2.0 * rampBeats;
    }
    // Items are sample frames, whatever the channel count, so the reported rate divided by 44100
    // tells how many times faster than real time the effect renders.
    benchmarkState.SetItemsProcessed (benchmarkState.iterations() * blockSize);
}

template <typename StateType>
void prepare (benchmark::State& benchmarkState)
{
    StateType state (nullptr);
    auto processor = state.buildProcessor();
    processor->loadState (state);
    // One processor is prepared over and over, so every pass after the first times a repeated
    // prepare.
    for (auto _ : benchmarkState)
        processor->prepare ({ sampleRate, blockSize, 2 });
}

template <typename StateType>
void steady (benchmark::State& benchmarkState)
{
    processBlock<StateType> (benchmarkState, false);
}

template <typename StateType>
void ramping (benchmark::State& benchmarkState)
{
    processBlock<StateType> (benchmarkState, true);
}

// Takes the bare type name and adds the namespace itself. The type becomes part of the benchmark's
// name, as in steady<kelvo::effect::EQState>, which a command-line filter can match.
#define MIXWELL_PROCESSOR_BENCHMARKS(StateType)                                                \
    BENCHMARK_TEMPLATE (steady, kelvo::effect::StateType)->Unit (benchmark::kMicrosecond);      \
    BENCHMARK_TEMPLATE (ramping, kelvo::effect::StateType)->Unit (benchmark::kMicrosecond);

MIXWELL_PROCESSOR_BENCHMARKS (VolumeState)
MIXWELL_PROCESSOR_BENCHMARKS (EQState)
MIXWELL_PROCESSOR_BENCHMARKS (StemsState)
MIXWELL_PROCESSOR_BENCHMARKS (ColorFilterState)
MIXWELL_PROCESSOR_BENCHMARKS (FilterState)
MIXWELL_PROCESSOR_BENCHMARKS (TapeStopState)
MIXWELL_PROCESSOR_BENCHMARKS (EchoState)
MIXWELL_PROCESSOR_BENCHMARKS (NoiseState)
MIXWELL_PROCESSOR_BENCHMARKS (ReverbState)

BENCHMARK_TEMPLATE (prepare, kelvo::effect::EchoState)->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (prepare, kelvo::effect::TapeStopState)->Unit (benchmark::kMillisecond);
} // namespace

// This defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
