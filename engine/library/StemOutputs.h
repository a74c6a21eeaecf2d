#pragma once

#include "engine/library/StemType.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace kelvo::musical
{
/** What one stems stage works with: the model it loads and the stem files the separation
    wrote. It lives only while the stage runs, on the job's worker thread. */
struct StemOutputs
{
    /** One stem file written: its full path and the stem it holds. */
    struct Stem
    {
        juce::String path;
        StemType type = StemType::other;
    };

    /** In the order written: drums, bass, vocals, other. */
    std::vector<Stem> stems;

    /** Full path of the separation model. */
    juce::String modelPath;
};
} // namespace kelvo::musical
