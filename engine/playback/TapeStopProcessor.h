#pragma once

#include "engine/playback/AutomationProcessor.h"
#include "engine/playback/Processor.h"
#include "engine/playback/dsp/TapeStop.h"

namespace kelvo::effect
{
/** The tape-stop slot effect: the automated "speed" (1 normal, 0 stopped) slows the audio
    down and lowers its pitch until it holds; after 5 seconds behind, it snaps back to live
    audio. Processes the first two channels of a block and leaves any others untouched. */
class TapeStopProcessor final : public Processor
{
public:
    TapeStopProcessor();

    void loadState (const State& state) override;
    void unloadState() override;
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset (const Progress& progress) override;
    void process (juce::dsp::AudioBlock<float>& block, const Progress& progress, const State& state) override;

    const dsp::TapeStop<float, 2>& getTapeStop() const noexcept { return tapeStop; }

private:
    dsp::TapeStop<float, 2> tapeStop;
    const size_t speedIndex;
    AutomationProcessor automation;
};
} // namespace kelvo::effect
