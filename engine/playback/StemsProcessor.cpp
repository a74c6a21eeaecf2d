/*
 * Scales four channel groups in place, each by its own automation value. While a value ramps,
 * gains are fetched sample by sample; otherwise one gain per group covers the whole block.
 */
#include "engine/playback/StemsProcessor.h"

#include "engine/mix/EffectSpecs.h"

namespace kelvo::effect
{
StemsProcessor::StemsProcessor()
    : AutomatedProcessor (stems::spec()),
      automationIndexes { stems::bass().automationIndex.value(), stems::drums().automationIndex.value(),
                          stems::vocals().automationIndex.value(), stems::other().automationIndex.value() }
{
}

void StemsProcessor::render (juce::dsp::AudioBlock<float>& block, const Progress&, const State&)
{
    const auto groupWidth = static_cast<size_t> (getPreparedSpec().numChannels);
    const auto numChannels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();

    const auto channelsOf = [&] (size_t group)
    {
        // Both ends are clamped to the block's channels: with width 2 and 5 channels, vocals get 4
        // to 5 and other gets 5 to 5, an empty range.
        const auto first = juce::jmin (group * groupWidth, numChannels);
        return std::pair { first, juce::jmin (first + groupWidth, numChannels) };
    };

    // One moving level sends all four groups through the per-sample path.
    if (automation.anyRamping ({ automationIndexes[vocals], automationIndexes[bass], automationIndexes[drums], automationIndexes[other] }))
    {
        for (size_t i = 0; i < numSamples; ++i)
        {
            for (auto group : { vocals, bass, drums, other })
            {
                // Fetched before the channel loop, so a group's channels share one gain and its
                // automation advances once per sample, even when the group has no channels here.
                const auto gain = juce::jlimit (0.0f, 1.0f, automation.getNextValue (automationIndexes[group]));
                const auto [first, end] = channelsOf (group);
                for (auto channel = first; channel < end; ++channel)
                    block.getChannelPointer (channel)[i] *= gain;
            }
        }
        return;
    }

    for (size_t group = 0; group < numGroups; ++group)
    {
        const auto gain = juce::jlimit (0.0f, 1.0f, automation.getTarget (automationIndexes[group]));
        const auto [first, end] = channelsOf (group);
        for (auto channel = first; channel < end; ++channel)
            juce::FloatVectorOperations::multiply (block.getChannelPointer (channel), gain, static_cast<int> (numSamples));
    }
}
} // namespace kelvo::effect
