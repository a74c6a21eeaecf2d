/*
 * Drives effect processors block by block without a mix player, and makes and measures the signals
 * that tests feed through them. A processor is first bound, prepared and reset by start(), then
 * render() runs it in place over a buffer, and the renderer's beat position carries on from one
 * call to the next. The signal makers return new buffers with repeatable content, and the
 * measuring functions leave their input unchanged. storePoints() has to run on a state before the
 * audio that should follow its curve is rendered.
 */
#include "engine/playback/tests/EffectProcessorHarness.h"

#include "engine/mix/CrossoverRamp.h"

#include <cmath>

namespace kelvo::effect::testing
{
ScopedAllocationCounter::ScopedAllocationCounter() = default;
ScopedAllocationCounter::~ScopedAllocationCounter() = default;
size_t ScopedAllocationCounter::count() const noexcept { return counter.allocations(); }

//==============================================================================
BlockRenderer::BlockRenderer (double rate, int size, units::Tempo newTempo, units::Beats start)
    : sampleRate (rate), blockSize (size), tempo (newTempo), position (start)
{
}

juce::dsp::ProcessSpec BlockRenderer::specFor (int numChannels) const
{
    return { sampleRate, static_cast<juce::uint32> (blockSize), static_cast<juce::uint32> (numChannels) };
}

// Converts samples to beats through the tempo: 22050 samples at 44100 Hz and 120 BPM last half a
// second, which is 1 beat. The position itself is not moved.
Progress BlockRenderer::progressFor (int numSamples) const
{
    const auto beats = units::Beats { numSamples * tempo.beatsPerMinute() / 60.0 / sampleRate };
    return { position, position + beats, tempo };
}

// The reset is given the range of one full block from the current position. That position stays
// put, so the first render() starts at the very beat the processor was reset to.
void BlockRenderer::start (Processor& processor, const State& state, int numChannels) const
{
    processor.loadState (state);
    processor.prepare (specFor (numChannels));
    processor.reset (progressFor (blockSize));
}

void BlockRenderer::render (juce::AudioBuffer<float>& buffer, const std::vector<std::pair<Processor*, const State*>>& chain,
                            std::mutex* effectsMutex)
{
    // The last block may be shorter: 600 samples in blocks of 256 give 256, 256 and 88.
    for (int offset = 0; offset < buffer.getNumSamples(); offset += blockSize)
    {
        const auto numSamples = std::min (blockSize, buffer.getNumSamples() - offset);
        juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), static_cast<size_t> (buffer.getNumChannels()),
                                            static_cast<size_t> (offset), static_cast<size_t> (numSamples));
        const auto progress = progressFor (numSamples);

        // Held for one block across the whole chain and released at the end of the iteration, so
        // another thread can edit between blocks but not between two processors of a block.
        // Without a mutex the lock stays empty and releases nothing.
        std::unique_lock<std::mutex> lock;
        if (effectsMutex != nullptr)
            lock = std::unique_lock (*effectsMutex);

        for (auto [processor, state] : chain)
        {
            // A pending reset is not consumed here. It waits until the first block in which the
            // effect is no longer bypassed.
            if (state->isBypassed())
            {
                processor->processBypassed (block, progress, *state);
                continue;
            }
            // Reading and clearing in one atomic step means a request that another thread makes
            // just afterwards is kept for the next block.
            if (processor->pendingReset.exchange (false))
                processor->reset (progress);
            processor->process (block, progress, *state);
        }

        // Taken from the block's own range, so consecutive blocks meet without a gap, even after a
        // short one.
        position = progress.end;
    }
}

//==============================================================================
juce::AudioBuffer<float> makeSine (int numChannels, int numSamples, double frequency, double sampleRate, float amplitude)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto value = amplitude * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate));
        for (int c = 0; c < numChannels; ++c)
            buffer.setSample (c, i, value);
    }
    return buffer;
}

// Maps [0, 1) to [-amplitude, amplitude). The channels are filled one after the other from one
// generator, so they differ from each other, while the same seed and shape repeat the same noise.
juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples, float amplitude, juce::int64 seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));
    return buffer;
}

juce::AudioBuffer<float> makeImpulse (int numChannels, int numSamples, int position, float amplitude)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    // A new AudioBuffer has undefined contents, so the samples around the impulse must be zeroed.
    buffer.clear();
    for (int c = 0; c < numChannels; ++c)
        buffer.setSample (c, position, amplitude);
    return buffer;
}

juce::AudioBuffer<float> makeConstant (int numChannels, int numSamples, float value)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int c = 0; c < numChannels; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, numSamples);
    return buffer;
}

// The range from start must lie within the buffer.
juce::AudioBuffer<float> slice (const juce::AudioBuffer<float>& buffer, int start, int numSamples)
{
    juce::AudioBuffer<float> part (buffer.getNumChannels(), numSamples);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        part.copyFrom (c, 0, buffer, c, start, numSamples);
    return part;
}

float rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int numSamples)
{
    return buffer.getRMSLevel (channel, start, numSamples);
}

// A NaN sample compares false and leaves the maximum as it was, so allFinite() has to be checked
// separately.
float peak (const juce::AudioBuffer<float>& buffer)
{
    auto highest = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            highest = std::max (highest, std::abs (buffer.getSample (c, i)));
    return highest;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return false;
    return true;
}

// Compares bits rather than values: 0.0 and -0.0 count as different, and two NaNs with the same
// bits as equal.
bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * static_cast<size_t> (a.getNumSamples())) != 0)
            return false;
    return true;
}

float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    jassert (a.getNumChannels() == b.getNumChannels() && a.getNumSamples() == b.getNumSamples());
    float worst = 0.0f;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (const auto d = std::abs (a.getSample (ch, i) - b.getSample (ch, i)); ! (d <= worst))
                worst = d;
    return worst;
}

// A gain of 0.5 gives about -6.02 dB and a gain of 0 gives minus infinity.
float toDecibels (float gain)
{
    return 20.0f * std::log10 (gain);
}

int firstAbove (const juce::AudioBuffer<float>& buffer, float threshold, int from)
{
    for (int i = from; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (0, i)) > threshold)
            return i;
    return -1;
}

// The input level is taken before processing, because the buffer is overwritten in place. Skipping
// the first half leaves out the settling of the filter: one second at 44100 Hz is measured over
// its last 22050 samples.
float gainIndB (const std::function<void (juce::AudioBuffer<float>&)>& process, double frequency, double sampleRate, double seconds)
{
    const auto numSamples = static_cast<int> (seconds * sampleRate);
    auto buffer = makeSine (2, numSamples, frequency, sampleRate);
    const auto input = rms (buffer, 0, numSamples / 2, numSamples / 2);
    process (buffer);
    return toDecibels (rms (buffer, 0, numSamples / 2, numSamples / 2) / input);
}

void storePoints (State& state, size_t automationIndex, const std::vector<std::pair<double, double>>& points)
{
    auto& automation = state.getAutomationList().getAutomation (automationIndex);
    // Assigned first so that there is a ramp to write to.
    automation.assign();
    // A ValueTree is a handle to shared data, so points appended through this copy land in the
    // ramp's own node.
    auto rampNode = automation.getRamp()->getState();
    for (auto [position, value] : points)
    {
        juce::ValueTree point ("Point");
        point.setProperty ("position", position, nullptr);
        point.setProperty ("value", value, nullptr);
        rampNode.appendChild (point, nullptr);
    }
}
} // namespace kelvo::effect::testing
