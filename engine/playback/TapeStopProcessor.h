#pragma once

#include "engine/playback/AutomatedProcessor.h"
#include "engine/playback/dsp/TapeStop.h"

namespace kelvo::effect
{
/** The tape-stop slot effect: the automated "speed" (1 normal, 0 stopped) slows the audio
    down and lowers its pitch until it holds; after 5 seconds behind, it snaps back to live
    audio. Processes the first two channels of a block and leaves any others untouched. */
class TapeStopProcessor final : public AutomatedProcessor
{
public:
    TapeStopProcessor();

    const dsp::TapeStop<float, 2>& getTapeStop() const noexcept { return tapeStop; }

private:
    void prepareSignal (const juce::dsp::ProcessSpec& spec) override;
    void resetSignal() noexcept override;
    void render (juce::dsp::AudioBlock<float>& block, const Progress& progress, const State& state) override;

    dsp::TapeStop<float, 2> tapeStop;
    const size_t speedIndex;
};
} // namespace kelvo::effect
