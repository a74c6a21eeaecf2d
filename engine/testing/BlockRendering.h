#pragma once

#include <juce_dsp/juce_dsp.h>

#include <functional>

namespace kelvo::testing
{
/** Renders `numBlocks` consecutive blocks of `blockSize` frames through anything with
    `process (AudioBlock<float>&)` into one buffer (cleared first); before each block
    `beforeBlock` receives its index. */
template <typename Renderer>
juce::AudioBuffer<float> renderInBlocks (Renderer& renderer, int numChannels, int blockSize, int numBlocks,
                                         const std::function<void (int)>& beforeBlock)
{
    juce::AudioBuffer<float> out (numChannels, blockSize * numBlocks);
    out.clear();

    for (int i = 0; i < numBlocks; ++i)
    {
        if (beforeBlock)
            beforeBlock (i);

        juce::dsp::AudioBlock<float> block (out.getArrayOfWritePointers(), static_cast<size_t> (numChannels),
                                            static_cast<size_t> (i * blockSize), static_cast<size_t> (blockSize));
        renderer.process (block);
    }

    return out;
}
} // namespace kelvo::testing
