/*
 * Adds one gated noise signal to the channels of a block, with pitch, level and LFO rate coming
 * from the base class's automation. A render sets the generator once when none of the three ramps,
 * otherwise before each sample, and both paths go through setParameters. Sync and triplets are
 * choices read from the state once per block, so they hold for all its samples.
 */
#include "engine/playback/NoiseProcessor.h"

#include "engine/playback/BarFraction.h"
#include "engine/mix/EffectSpecs.h"
#include "engine/mix/EffectState.h"
#include "engine/playback/Progress.h"

#include <cmath>

namespace kelvo::effect
{
NoiseProcessor::NoiseProcessor()
    : AutomatedProcessor (noise::spec()),
      pitchRange (noise::pitch().range),
      levelIndex (noise::level().automationIndex.value()),
      pitchIndex (noise::pitch().automationIndex.value()),
      rateIndex (noise::rate().automationIndex.value()),
      syncParameterIndex (noise::sync().index),
      tripletsParameterIndex (noise::includeTriplets().index)
{
    // Tables and lists are built on first use; build them here rather than on the audio thread.
    noise::normalisedToHzLUT();
    units::rate::barFractionList();
    units::rate::barFractionListWithTriplets();
    units::rate::frequencyRangeHz();
}

float NoiseProcessor::lfoFrequencyFor (float normalisedRate, bool sync, bool triplets, units::Tempo tempo) noexcept
{
    if (! sync)
        return units::rate::frequencyHzFromNormalised (normalisedRate);

    // A bar counts as four beats: at 120 beats per minute, a quarter of a bar gives 120 / (60 * 4
    // * 0.25) = 2 Hz.
    const auto& fraction = units::rate::barFractionFromNormalised (normalisedRate, triplets);
    const auto hz = tempo.beatsPerMinute() / (60.0 * 4.0 * fraction.lengthInBars());
    // A tempo of 0, a negative one or NaN stops the LFO rather than running it backwards.
    return hz > 0.0 ? static_cast<float> (std::min (hz, 1.0e6)) : 0.0f;
}

bool NoiseProcessor::choiceIsOn (const State& state, size_t parameterIndex) const noexcept
{
    // A state that lacks the parameter reads as off instead of being indexed past its end.
    if (parameterIndex >= state.getNumParameters())
        return false;
    // Rounding makes 0.6 on and 0.4 off; a value that rounds to 2 is off as well.
    return std::round (state.getParameter (parameterIndex).currentValue.get()) == 1.0f;
}

void NoiseProcessor::prepareSignal (const juce::dsp::ProcessSpec& spec)
{
    noise.prepare (spec);
}

void NoiseProcessor::resetSignal() noexcept
{
    noise.reset();
}

void NoiseProcessor::setParameters (float pitch, float level, float rate, bool sync, bool triplets, units::Tempo tempo) noexcept
{
    noise.setPitch (pitchRange.convertFrom0to1 (pitch));
    noise.setGain (level);
    noise.setLfoFrequency (lfoFrequencyFor (rate, sync, triplets, tempo));
}

void NoiseProcessor::render (juce::dsp::AudioBlock<float>& block, const Progress& progress, const State& state)
{
    const auto sync = choiceIsOn (state, syncParameterIndex);
    const auto triplets = choiceIsOn (state, tripletsParameterIndex);
    const auto numChannels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();

    // Decided once per block: a ramp that ends midway keeps the per-sample path until the block is
    // over.
    const auto ramping = automation.anyRamping ({ pitchIndex, levelIndex, rateIndex });
    if (! ramping)
        setParameters (automation.getTarget (pitchIndex), juce::jlimit (0.0f, 1.0f, automation.getTarget (levelIndex)),
                       automation.getTarget (rateIndex), sync, triplets, progress.tempo);

    for (size_t i = 0; i < numSamples; ++i)
    {
        if (ramping)
        {
            const auto pitch = juce::jlimit (0.0f, 1.0f, automation.getNextValue (pitchIndex));
            const auto level = juce::jlimit (0.0f, 1.0f, automation.getNextValue (levelIndex));
            const auto rate = juce::jlimit (0.0f, 1.0f, automation.getNextValue (rateIndex));
            setParameters (pitch, level, rate, sync, triplets, progress.tempo);
        }

        // Drawn once per sample position and shared. Drawing inside the channel loop would give
        // each channel different noise and advance the generator once per channel.
        const auto added = noise.nextSample();
        for (size_t channel = 0; channel < numChannels; ++channel)
            block.getChannelPointer (channel)[i] += added;
    }
}
} // namespace kelvo::effect
