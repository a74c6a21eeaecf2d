#include "engine/playback/VolumeProcessor.h"

#include "engine/mix/EffectSpecs.h"
#include "engine/mix/EffectState.h"
#include "engine/playback/Progress.h"

namespace kelvo::effect
{
VolumeProcessor::VolumeProcessor()
    : levelIndex (volume::level().automationIndex.value())
{
    automation.arm (volume::spec());
}

void VolumeProcessor::loadState (const State& state)
{
    automation.load (&state.getAutomationList());
}

void VolumeProcessor::unloadState()
{
    automation.load (nullptr);
}

void VolumeProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    automation.prepare (spec.sampleRate);
}

void VolumeProcessor::reset (const Progress& progress)
{
    automation.jump (progress.start);
}

void VolumeProcessor::process (juce::dsp::AudioBlock<float>& block, const Progress& progress, const State&)
{
    automation.follow (progress.end);

    const auto numChannels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();

    if (automation.isRamping (levelIndex))
    {
        for (size_t i = 0; i < numSamples; ++i)
        {
            const auto gain = juce::jlimit (0.0f, 1.0f, automation.getNextValue (levelIndex));
            for (size_t channel = 0; channel < numChannels; ++channel)
                block.getChannelPointer (channel)[i] *= gain;
        }
        return;
    }

    const auto gain = juce::jlimit (0.0f, 1.0f, automation.getTarget (levelIndex));
    for (size_t channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::multiply (block.getChannelPointer (channel), gain, static_cast<int> (numSamples));
}
} // namespace kelvo::effect
