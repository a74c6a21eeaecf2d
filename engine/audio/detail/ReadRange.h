#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace kelvo::audio::detail
{
/** Clears `count` samples from `offset` in every destination channel that is there. */
inline void clearDestination (float* const* destChannels, int numDestChannels, int offset, int count) noexcept
{
    if (count <= 0)
        return;
    for (int channel = 0; channel < numDestChannels; ++channel)
        if (destChannels[channel] != nullptr)
            juce::FloatVectorOperations::clear (destChannels[channel] + offset, count);
}

/** A reader's request that starts before the file: the samples before its start are
    silenced and the request moves to the file's first sample. */
inline void silenceBeforeStart (float* const* destChannels, int numDestChannels, int& startOffsetInDestBuffer,
                                juce::int64& startSampleInFile, int& numSamples) noexcept
{
    if (startSampleInFile >= 0)
        return;

    const auto before = static_cast<int> (std::min<juce::int64> (-startSampleInFile, numSamples));
    clearDestination (destChannels, numDestChannels, startOffsetInDestBuffer, before);
    startOffsetInDestBuffer += before;
    numSamples -= before;
    startSampleInFile += before;
}
} // namespace kelvo::audio::detail
