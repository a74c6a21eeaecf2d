#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace kelvo::core::dsp
{
/** A zero-initialised store of float samples for one channel, sized once outside the audio
    thread and then only read and written in place.

    setSize() may allocate and throws std::bad_alloc when that fails; everything else is
    real-time safe. Not thread-safe: one owner sizes and uses it.
*/
class Buffer
{
public:
    Buffer() = default;

    /** Makes room for `numSamples` samples of one channel. Keeps the allocation (and its
        content) when the size is unchanged; otherwise replaces it with a zero-filled one,
        rounded up to a multiple of 4 samples. The caller clears the samples afterwards. */
    void setSize (int numSamples);

    int getNumChannels() const noexcept { return numChannels; }
    int getNumSamples() const noexcept { return numSamples; }
    size_t getAllocatedBytes() const noexcept { return allocatedBytes; }

    float* getWritePointer() noexcept { return samples.get(); }
    const float* getReadPointer() const noexcept { return samples.get(); }

    /** Sets every sample to 0. */
    void clear() noexcept;

private:
    int numChannels = 0;
    int numSamples = 0;
    size_t allocatedBytes = 0;
    juce::HeapBlock<float, true> samples;

    JUCE_DECLARE_NON_COPYABLE (Buffer)
};
} // namespace kelvo::core::dsp
