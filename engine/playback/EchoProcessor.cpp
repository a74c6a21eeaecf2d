/*
 * Delays a block through a two-channel echo whose time, feedback and mix follow automation. render
 * reads the two switches once per block, then either sets the echo's parameters once from the
 * automation targets or, while a value ramps, again before every sample. delaySecondsFor supplies
 * the time in both cases. longestDelaySeconds sizes the echo in prepareSignal, so a change to the
 * rate lists or the free range also changes the memory it asks for.
 */
#include "engine/playback/EchoProcessor.h"

#include "engine/playback/BarFraction.h"
#include "engine/mix/EffectSpecs.h"
#include "engine/mix/EffectState.h"
#include "engine/playback/Progress.h"

#include <cmath>
#include <limits>

namespace kelvo::effect
{
namespace
{
    // A bar counts as four beats, so a quarter-bar fraction is one beat.
    double beatsOf (const units::BarFraction& fraction) noexcept
    {
        return 4.0 * fraction.lengthInBars();
    }
} // namespace

EchoProcessor::EchoProcessor()
    : AutomatedProcessor (echo::spec()),
      rateIndex (echo::rate().automationIndex.value()),
      feedbackIndex (echo::feedback().automationIndex.value()),
      mixIndex (echo::mix().automationIndex.value()),
      syncParameterIndex (echo::sync().index),
      tripletsParameterIndex (echo::includeTriplets().index)
{
    // The lists are built on first use; build them here rather than on the audio thread.
    units::rate::barFractionList();
    units::rate::barFractionListWithTriplets();
    units::rate::frequencyRangeHz();
}

double EchoProcessor::longestDelaySeconds()
{
    // The longest entry is not the last one of the triplet list, so every entry is looked at.
    auto longestBeats = 0.0;
    for (const auto* list : { &units::rate::barFractionList(), &units::rate::barFractionListWithTriplets() })
        for (const auto& fraction : *list)
            longestBeats = std::max (longestBeats, beatsOf (fraction));

    // At 40 BPM a beat lasts 1.5 s and a one-bar entry 6 s. The slowest free rate, 0.1 Hz, needs
    // 10 s, so it decides the size unless an entry exceeds 6.67 beats.
    const auto secondsPerBeat = 60.0 / slowestTempoBpm;
    const auto slowestFreeRate = static_cast<double> (units::rate::frequencyRangeHz().start);
    return std::max (longestBeats * secondsPerBeat, 1.0 / slowestFreeRate);
}

float EchoProcessor::delaySecondsFor (float normalisedRate, bool sync, bool triplets, units::Tempo tempo) noexcept
{
    if (! sync)
        return 1.0f / units::rate::frequencyHzFromNormalised (normalisedRate);

    const auto& fraction = units::rate::barFractionFromNormalised (normalisedRate, triplets);
    // A quarter bar at 120 BPM gives 1 × 60 / 120 = 0.5 s. A tempo of 0 or NaN fails the finite
    // test below and returns positive infinity.
    const auto seconds = beatsOf (fraction) * 60.0 / tempo.beatsPerMinute();
    // Narrowed only within float's range, so that a tiny tempo gives a huge delay, not UB.
    return std::isfinite (seconds) ? static_cast<float> (juce::jlimit (-1.0e9, 1.0e9, seconds))
                                   : std::numeric_limits<float>::infinity();
}

bool EchoProcessor::choiceIsOn (const State& state, size_t parameterIndex) const noexcept
{
    // A state without this parameter counts as switched off.
    if (parameterIndex >= state.getNumParameters())
        return false;
    const auto value = state.getParameter (parameterIndex).currentValue.get();
    // Values from 0.5 up to, but not including, 1.5 round to 1 and count as on; 1.6 rounds to 2
    // and is off, as is NaN.
    return std::round (value) == 1.0f;
}

void EchoProcessor::prepareSignal (const juce::dsp::ProcessSpec& spec)
{
    echo.prepare (spec.sampleRate, longestDelaySeconds());
}

void EchoProcessor::resetSignal() noexcept
{
    echo.reset();
}

void EchoProcessor::render (juce::dsp::AudioBlock<float>& block, const Progress& progress, const State& state)
{
    // Both switches are read before the sample loop, so one block never mixes synchronised and
    // free times.
    const auto sync = choiceIsOn (state, syncParameterIndex);
    const auto triplets = choiceIsOn (state, tripletsParameterIndex);
    const auto channels = juce::jmin (block.getNumChannels(), echo.numChannels);
    const auto numSamples = block.getNumSamples();

    // One ramping value is enough to choose the per-sample path, where all three advance together
    // and stay aligned.
    const auto ramping = automation.anyRamping ({ feedbackIndex, mixIndex, rateIndex });
    if (! ramping)
        echo.setParameters (delaySecondsFor (automation.getTarget (rateIndex), sync, triplets, progress.tempo),
                            automation.getTarget (feedbackIndex), automation.getTarget (mixIndex));

    for (size_t i = 0; i < numSamples; ++i)
    {
        if (ramping)
        {
            // Interpolated values are held to 0 to 1 before use. With sync on, a smooth rate ramp
            // still moves the delay in jumps, from one bar fraction to the next.
            const auto rate = juce::jlimit (0.0f, 1.0f, automation.getNextValue (rateIndex));
            const auto feedback = juce::jlimit (0.0f, 1.0f, automation.getNextValue (feedbackIndex));
            const auto mix = juce::jlimit (0.0f, 1.0f, automation.getNextValue (mixIndex));
            echo.setParameters (delaySecondsFor (rate, sync, triplets, progress.tempo), feedback, mix);
        }

        // Parameters are set before this loop, so both channels use the same delay at each
        // instant.
        for (size_t channel = 0; channel < channels; ++channel)
        {
            auto& sample = block.getChannelPointer (channel)[i];
            sample = echo.processSample (channel, sample);
        }
    }
}
} // namespace kelvo::effect
