/*
 * Multiplies all channels by one automated gain, sample by sample during a ramp and in one vector
 * pass per channel otherwise.
 */
#include "engine/playback/VolumeProcessor.h"

#include "engine/mix/EffectSpecs.h"

namespace kelvo::effect
{
VolumeProcessor::VolumeProcessor()
    : AutomatedProcessor (volume::spec()),
      levelIndex (volume::level().automationIndex.value())
{
}

void VolumeProcessor::render (juce::dsp::AudioBlock<float>& block, const Progress&, const State&)
{
    const auto numChannels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();

    if (automation.isRamping (levelIndex))
    {
        for (size_t i = 0; i < numSamples; ++i)
        {
            // Fetching this inside the channel loop would advance the ramp once per channel and
            // give the channels different gains.
            const auto gain = juce::jlimit (0.0f, 1.0f, automation.getNextValue (levelIndex));
            for (size_t channel = 0; channel < numChannels; ++channel)
                block.getChannelPointer (channel)[i] *= gain;
        }
        return;
    }

    // The clamp means automation can only attenuate: a target of 1.3 gives gain 1.
    const auto gain = juce::jlimit (0.0f, 1.0f, automation.getTarget (levelIndex));
    for (size_t channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::multiply (block.getChannelPointer (channel), gain, static_cast<int> (numSamples));
}
} // namespace kelvo::effect
