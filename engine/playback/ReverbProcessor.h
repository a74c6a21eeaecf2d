#pragma once

#include "engine/playback/AutomatedProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace kelvo::effect
{
/** The reverb slot effect: JUCE's comb and all-pass reverb with the automated "size" as room
    size and half the automated "mix" as wet level (dry level 0.5, damping 0.5, full width).
    Channels 0 and 1 are processed as a stereo pair; a mono block is processed as mono and any
    further channels are left untouched. */
class ReverbProcessor final : public AutomatedProcessor
{
public:
    ReverbProcessor();

    const juce::Reverb& getReverb() const noexcept { return reverb; }

private:
    void prepareSignal (const juce::dsp::ProcessSpec& spec) override;
    void resetSignal() noexcept override;
    void render (juce::dsp::AudioBlock<float>& block, const Progress& progress, const State& state) override;

    void updateParameters() noexcept;

    juce::Reverb reverb;
    const size_t sizeIndex, mixIndex;
};
} // namespace kelvo::effect
