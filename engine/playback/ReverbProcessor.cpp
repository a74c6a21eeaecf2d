#include "engine/playback/ReverbProcessor.h"

#include "engine/mix/EffectSpecs.h"

namespace kelvo::effect
{
ReverbProcessor::ReverbProcessor()
    : AutomatedProcessor (reverb::spec()),
      sizeIndex (reverb::size().automationIndex.value()),
      mixIndex (reverb::mix().automationIndex.value())
{
    // juce::Reverb starts at room size 0.5, damping 0.5, wet 0.33, dry 0.4, width 1, no freeze
    // and 44.1 kHz, which is where this processor starts too.
}

void ReverbProcessor::updateParameters() noexcept
{
    // The reverb smooths its own gains, so only the targets are handed over.
    auto parameters = reverb.getParameters();
    parameters.roomSize = juce::jlimit (0.0f, 1.0f, automation.getTarget (sizeIndex));
    parameters.wetLevel = 0.5f * juce::jlimit (0.0f, 1.0f, automation.getTarget (mixIndex));
    parameters.dryLevel = 0.5f;
    reverb.setParameters (parameters);
}

void ReverbProcessor::prepareSignal (const juce::dsp::ProcessSpec& spec)
{
    updateParameters();
    reverb.setSampleRate (spec.sampleRate);
}

void ReverbProcessor::resetSignal() noexcept
{
    reverb.reset();
}

void ReverbProcessor::render (juce::dsp::AudioBlock<float>& block, const Progress&, const State&)
{
    updateParameters();

    const auto numSamples = static_cast<int> (block.getNumSamples());
    if (block.getNumChannels() >= 2)
        reverb.processStereo (block.getChannelPointer (0), block.getChannelPointer (1), numSamples);
    else if (block.getNumChannels() == 1)
        reverb.processMono (block.getChannelPointer (0), numSamples);
}
} // namespace kelvo::effect
