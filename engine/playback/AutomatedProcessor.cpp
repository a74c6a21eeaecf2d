/*
 * Runs an effect's automation follower around its signal path: the constructor arms the follower,
 * loading binds a state's curves, and each process call moves the targets before the kind's own
 * rendering runs.
 */
#include "engine/playback/AutomatedProcessor.h"

#include "engine/mix/EffectState.h"
#include "engine/playback/Progress.h"

namespace kelvo::effect
{
AutomatedProcessor::AutomatedProcessor (const Spec& spec)
{
    automation.arm (spec);
}

void AutomatedProcessor::loadState (const State& state)
{
    automation.load (&state.getAutomationList());
}

void AutomatedProcessor::unloadState()
{
    automation.load (nullptr);
}

void AutomatedProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    preparedSpec = spec;
    prepareSignal (spec);
    automation.prepare (spec.sampleRate);
}

void AutomatedProcessor::reset (const Progress& progress)
{
    resetSignal();
    automation.jump (progress.start);
}

void AutomatedProcessor::process (juce::dsp::AudioBlock<float>& block, const Progress& progress, const State& state)
{
    // Rendering before this would leave the block heading for the previous block's target, one
    // block behind the curve.
    automation.follow (progress.end);
    render (block, progress, state);
}

void AutomatedProcessor::prepareSignal (const juce::dsp::ProcessSpec&)
{
}

void AutomatedProcessor::resetSignal() noexcept
{
}
} // namespace kelvo::effect
