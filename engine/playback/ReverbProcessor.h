#pragma once

#include "engine/playback/AutomationProcessor.h"
#include "engine/playback/Processor.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace kelvo::effect
{
/** The reverb slot effect: JUCE's comb and all-pass reverb with the automated "size" as room
    size and half the automated "mix" as wet level (dry level 0.5, damping 0.5, full width).
    Channels 0 and 1 are processed as a stereo pair; a mono block is processed as mono and any
    further channels are left untouched. */
class ReverbProcessor final : public Processor
{
public:
    ReverbProcessor();

    void loadState (const State& state) override;
    void unloadState() override;
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset (const Progress& progress) override;
    void process (juce::dsp::AudioBlock<float>& block, const Progress& progress, const State& state) override;

    const juce::Reverb& getReverb() const noexcept { return reverb; }

private:
    void updateParameters() noexcept;

    juce::Reverb reverb;
    const size_t sizeIndex, mixIndex;
    AutomationProcessor automation;
};
} // namespace kelvo::effect
