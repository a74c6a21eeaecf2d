#include "engine/playback/StemsProcessor.h"

#include "engine/mix/EffectSpecs.h"
#include "engine/mix/EffectState.h"
#include "engine/playback/Progress.h"

namespace kelvo::effect
{
StemsProcessor::StemsProcessor()
    : automationIndexes { stems::bass().automationIndex.value(), stems::drums().automationIndex.value(),
                          stems::vocals().automationIndex.value(), stems::other().automationIndex.value() }
{
    automation.arm (stems::spec());
}

void StemsProcessor::loadState (const State& state)
{
    automation.load (&state.getAutomationList());
}

void StemsProcessor::unloadState()
{
    automation.load (nullptr);
}

void StemsProcessor::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    automation.prepare (spec.sampleRate);
}

void StemsProcessor::reset (const Progress& progress)
{
    automation.jump (progress.start);
}

void StemsProcessor::process (juce::dsp::AudioBlock<float>& block, const Progress& progress, const State&)
{
    automation.follow (progress.end);

    const auto groupWidth = static_cast<size_t> (spec.numChannels);
    const auto numChannels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();

    const auto channelsOf = [&] (size_t group)
    {
        const auto first = juce::jmin (group * groupWidth, numChannels);
        return std::pair { first, juce::jmin (first + groupWidth, numChannels) };
    };

    if (automation.anyRamping ({ automationIndexes[vocals], automationIndexes[bass], automationIndexes[drums], automationIndexes[other] }))
    {
        for (size_t i = 0; i < numSamples; ++i)
        {
            for (auto group : { vocals, bass, drums, other })
            {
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
