#pragma once

#include "engine/playback/AutomatedProcessor.h"

namespace kelvo::effect
{
/** The volume of a clip transition: every channel is multiplied by the automated "level"
    (0 to 1). An unbound processor that was never loaded silences its block. */
class VolumeProcessor final : public AutomatedProcessor
{
public:
    VolumeProcessor();

private:
    void render (juce::dsp::AudioBlock<float>& block, const Progress& progress, const State& state) override;

    const size_t levelIndex;
};
} // namespace kelvo::effect
