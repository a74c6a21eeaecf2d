#pragma once

#include "engine/playback/AutomatedProcessor.h"

#include <array>

namespace kelvo::effect
{
/** The stem volumes of a clip transition. Its block holds the four stems one after the other,
    each as a group as wide as the prepared channel count n: bass in channels 0 … n − 1, then
    drums, vocals and other. Each group is multiplied by its automated level (0 to 1); a group
    that the block does not (fully) hold is scaled only as far as it reaches. An unbound
    processor that was never loaded silences its block. */
class StemsProcessor final : public AutomatedProcessor
{
public:
    StemsProcessor();

    /** Stem group numbers, fixed. */
    enum Group : size_t { bass = 0, drums = 1, vocals = 2, other = 3, numGroups = 4 };

private:
    void render (juce::dsp::AudioBlock<float>& block, const Progress& progress, const State& state) override;

    std::array<size_t, numGroups> automationIndexes;
};
} // namespace kelvo::effect
