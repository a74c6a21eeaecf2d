#pragma once

#include "engine/playback/AutomatedProcessor.h"
#include "engine/playback/dsp/Echo.h"

#include "engine/core/Units.h"

namespace kelvo::effect
{
/** The echo slot effect: a band-limited feedback delay whose automated "rate" picks a bar
    fraction of the mix tempo ("sync" on, optionally with "triplets") or a free time from
    0.1 to 100 Hz; "feedback" and "mix" scale what is written back and what is heard. The dry
    signal always passes at full level. Processes the first two channels of a block.

    The lines hold the longest synchronised delay at 40 BPM; slower tempos, a tempo of 0 or one
    that is not a number give that longest delay instead of reading a wrapped position.
*/
class EchoProcessor final : public AutomatedProcessor
{
public:
    EchoProcessor();

    /** The slowest tempo whose every delay the lines hold, and the longest delay at it. */
    static constexpr double slowestTempoBpm = 40.0;
    static double longestDelaySeconds();

    /** The delay time a normalised rate gives: a bar fraction at `tempo` when synchronised, else
        the reciprocal of the free rate. Not finite for a tempo of 0 or NaN; negative for a
        negative tempo (the delay line holds both to its range). */
    static float delaySecondsFor (float normalisedRate, bool sync, bool triplets, units::Tempo tempo) noexcept;

    const dsp::Echo<float, 2>& getEcho() const noexcept { return echo; }

private:
    void prepareSignal (const juce::dsp::ProcessSpec& spec) override;
    void resetSignal() noexcept override;
    void render (juce::dsp::AudioBlock<float>& block, const Progress& progress, const State& state) override;

    bool choiceIsOn (const State& state, size_t parameterIndex) const noexcept;

    dsp::Echo<float, 2> echo;
    const size_t rateIndex, feedbackIndex, mixIndex, syncParameterIndex, tripletsParameterIndex;
};
} // namespace kelvo::effect
