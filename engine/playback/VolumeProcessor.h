#pragma once

#include "engine/playback/AutomationProcessor.h"
#include "engine/playback/Processor.h"

namespace kelvo::effect
{
/** The volume of a clip transition: every channel is multiplied by the automated "level"
    (0 to 1). An unbound processor that was never loaded silences its block. */
class VolumeProcessor final : public Processor
{
public:
    VolumeProcessor();

    void loadState (const State& state) override;
    void unloadState() override;
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset (const Progress& progress) override;
    void process (juce::dsp::AudioBlock<float>& block, const Progress& progress, const State& state) override;

private:
    const size_t levelIndex;
    AutomationProcessor automation;
};
} // namespace kelvo::effect
