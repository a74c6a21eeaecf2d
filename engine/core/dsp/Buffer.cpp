/*
 * Gives a mono sample store its memory: a resize builds the new zeroed block first and then swaps
 * it in, so a failed allocation leaves the old samples and sizes untouched.
 */
#include "engine/core/dsp/Buffer.h"

namespace kelvo::core::dsp
{
void Buffer::setSize (int newNumSamples)
{
    jassert (newNumSamples >= 0);
    newNumSamples = juce::jmax (0, newNumSamples);

    // numChannels is 0 until the first call, so setSize (0) on a fresh buffer still allocates the
    // minimum of four floats.
    if (numChannels == 1 && newNumSamples == numSamples)
        return;

    // Rounded up so that vector operations may run over whole groups of four.
    const auto allocatedSamples = (static_cast<size_t> (newNumSamples) + 3u) & ~static_cast<size_t> (3u);
    juce::HeapBlock<float, true> fresh;
    fresh.calloc (juce::jmax<size_t> (allocatedSamples, 4u));

    samples.swapWith (fresh);
    allocatedBytes = juce::jmax<size_t> (allocatedSamples, 4u) * sizeof (float);
    numSamples = newNumSamples;
    numChannels = 1;
}

void Buffer::clear() noexcept
{
    if (numSamples > 0)
        juce::FloatVectorOperations::clear (samples.get(), numSamples);
}
} // namespace kelvo::core::dsp
