/*
 * Runs up to two channels through a tape-stop voice, feeding it the automated speed for each
 * sample. Preparing and resetting are passed on to that voice.
 */
#include "engine/playback/TapeStopProcessor.h"

#include "engine/mix/EffectSpecs.h"

namespace kelvo::effect
{
TapeStopProcessor::TapeStopProcessor()
    : AutomatedProcessor (tapestop::spec()),
      speedIndex (tapestop::speed().automationIndex.value())
{
}

void TapeStopProcessor::prepareSignal (const juce::dsp::ProcessSpec& spec)
{
    tapeStop.prepare (spec.sampleRate);
}

void TapeStopProcessor::resetSignal() noexcept
{
    tapeStop.reset();
}

void TapeStopProcessor::render (juce::dsp::AudioBlock<float>& block, const Progress&, const State&)
{
    const auto channels = juce::jmin (block.getNumChannels(), tapeStop.numChannels);
    const auto numSamples = block.getNumSamples();
    const auto ramping = automation.isRamping (speedIndex);

    for (size_t i = 0; i < numSamples; ++i)
    {
        // Read once per sample so that both channels keep the same speed. A steady speed still
        // needs this loop: at 0.5 the read offset grows by 0.5 each time, from 0 to 256 over 512
        // samples.
        const auto speed = ramping ? automation.getNextValue (speedIndex) : automation.getTarget (speedIndex);
        for (size_t channel = 0; channel < channels; ++channel)
        {
            auto& sample = block.getChannelPointer (channel)[i];
            sample = tapeStop.processSample (channel, sample, speed);
        }
    }
}
} // namespace kelvo::effect
