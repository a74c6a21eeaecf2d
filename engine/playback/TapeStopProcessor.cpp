#include "engine/playback/TapeStopProcessor.h"

#include "engine/mix/EffectSpecs.h"
#include "engine/mix/EffectState.h"
#include "engine/playback/Progress.h"

namespace kelvo::effect
{
TapeStopProcessor::TapeStopProcessor()
    : speedIndex (tapestop::speed().automationIndex.value())
{
    automation.arm (tapestop::spec());
}

void TapeStopProcessor::loadState (const State& state)
{
    automation.load (&state.getAutomationList());
}

void TapeStopProcessor::unloadState()
{
    automation.load (nullptr);
}

void TapeStopProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    tapeStop.prepare (spec.sampleRate);
    automation.prepare (spec.sampleRate);
}

void TapeStopProcessor::reset (const Progress& progress)
{
    tapeStop.reset();
    automation.jump (progress.start);
}

void TapeStopProcessor::process (juce::dsp::AudioBlock<float>& block, const Progress& progress, const State&)
{
    automation.follow (progress.end);

    const auto channels = juce::jmin (block.getNumChannels(), tapeStop.numChannels);
    const auto numSamples = block.getNumSamples();
    const auto ramping = automation.isRamping (speedIndex);

    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto speed = ramping ? automation.getNextValue (speedIndex) : automation.getTarget (speedIndex);
        for (size_t channel = 0; channel < channels; ++channel)
        {
            auto& sample = block.getChannelPointer (channel)[i];
            sample = tapeStop.processSample (channel, sample, speed);
        }
    }
}
} // namespace kelvo::effect
