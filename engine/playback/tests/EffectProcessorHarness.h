#pragma once

#include "engine/mix/EffectState.h"
#include "engine/playback/Processor.h"
#include "engine/playback/Progress.h"
#include "engine/testing/AllocationCounter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kelvo::effect::testing
{
/** Counts the allocations made on the calling thread while it lives. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();
    size_t count() const noexcept;

private:
    kelvo::testing::AllocationCounter counter;
};

/** Renders blocks through processors the way the mix player does: each block with its own
    progress (beats advance with the tempo), a pending reset honoured before process(), the
    bypass flag choosing processBypassed(), all under an optional effects mutex. */
class BlockRenderer
{
public:
    BlockRenderer (double sampleRate, int blockSize, units::Tempo tempo = units::Tempo { 120.0 },
                   units::Beats start = units::Beats { 0.0 });

    juce::dsp::ProcessSpec specFor (int numChannels) const;

    /** The progress of the next `numSamples` samples, from the current position. */
    Progress progressFor (int numSamples) const;

    /** Binds, prepares and resets the processor at the current position. */
    void start (Processor& processor, const State& state, int numChannels) const;

    /** Renders `buffer` in place, block by block, through every (processor, state) pair in order,
        advancing the position. */
    void render (juce::AudioBuffer<float>& buffer, const std::vector<std::pair<Processor*, const State*>>& chain,
                 std::mutex* effectsMutex = nullptr);

    void render (juce::AudioBuffer<float>& buffer, Processor& processor, const State& state)
    {
        render (buffer, { { &processor, &state } });
    }

    double sampleRate;
    int blockSize;
    units::Tempo tempo;
    units::Beats position;
};

/** A state of kind S with its processor, bound, prepared and reset. */
template <typename S>
struct ProcessorFixture
{
    explicit ProcessorFixture (double sampleRate = 44100.0, int numChannels = 2, int blockSize = 512,
                               units::Tempo tempo = units::Tempo { 120.0 })
        : renderer (sampleRate, blockSize, tempo), channels (numChannels)
    {
    }

    /** Sets parameter `index` of the state (in its own range, not normalised). */
    void set (size_t index, float value) { state.getParameter (index).currentValue.setValue (value, nullptr); }
    void set (const ParameterSpec& parameter, float value) { set (parameter.index, value); }

    void start() { renderer.start (*processor, state, channels); }
    void render (juce::AudioBuffer<float>& buffer) { renderer.render (buffer, *processor, state); }

    S state { nullptr };
    std::unique_ptr<Processor> processor = state.buildProcessor();
    BlockRenderer renderer;
    int channels;
};

//==============================================================================
juce::AudioBuffer<float> makeSine (int numChannels, int numSamples, double frequency, double sampleRate, float amplitude = 0.5f);
juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples, float amplitude = 0.5f, juce::int64 seed = 1);
juce::AudioBuffer<float> makeImpulse (int numChannels, int numSamples, int position = 0, float amplitude = 1.0f);
juce::AudioBuffer<float> makeConstant (int numChannels, int numSamples, float value);

/** A copy of `numSamples` samples of every channel from `start`. */
juce::AudioBuffer<float> slice (const juce::AudioBuffer<float>& buffer, int start, int numSamples);

float rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int numSamples);
float peak (const juce::AudioBuffer<float>& buffer);
bool allFinite (const juce::AudioBuffer<float>& buffer);
bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);
/** The largest difference between two buffers of one shape, sample by sample; NaN when a
    sample is not a number. */
float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);
float toDecibels (float gain);

/** The index of the first sample in [from, end) of channel 0 whose magnitude exceeds `threshold`,
    or -1. */
int firstAbove (const juce::AudioBuffer<float>& buffer, float threshold, int from = 0);

/** The gain (in dB) that `process` applies to a sine at `frequency`, measured over the second
    half of `seconds` of signal, after the processor was started. */
float gainIndB (const std::function<void (juce::AudioBuffer<float>&)>& process, double frequency,
                double sampleRate, double seconds = 1.0);

/** Replaces the curve of automation `index` of `state` by a ramp through `points` (position in
    beats, normalised value) written straight into the node, as a stored file would hold them:
    nothing is clamped on the way in. */
void storePoints (State& state, size_t automationIndex, const std::vector<std::pair<double, double>>& points);
} // namespace kelvo::effect::testing
