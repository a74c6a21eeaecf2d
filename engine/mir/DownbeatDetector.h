#pragma once

#include "engine/mir/ParameterFile.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kelvo::mir
{
class PreprocessingChain;
class ActivationModel;
class PostprocessingChain;

/** The beat tracker of one song: its input features, the activation network and the beat
    decoder, driven one step after another by the song's analysis stages. One per analysed
    song, used by one analysis worker at a time; no locks, nothing shared. Movable, not
    copyable. */
class DownbeatDetector
{
public:
    /** The decoded beats, one entry per beat. */
    struct Results
    {
        std::vector<float> beatTimes;      // seconds from the start, ascending
        std::vector<int32_t> beatNumbers;  // number within the bar, 1 = downbeat
    };

    struct Impl;

    /** A detector from the parameter files of getBeatDetectionParametersDirectory(), read
        anew. Throws AnalysisParameterError naming the first missing or malformed file. */
    static DownbeatDetector createDefaultDownbeatDetector();

    /** The same from the parameter files in `folder`. Also refuses files that do not fit
        together (the network's input width against the features'). */
    static DownbeatDetector createDownbeatDetector (const juce::File& folder);

    DownbeatDetector (DownbeatDetector&&) noexcept;
    DownbeatDetector& operator= (DownbeatDetector&&) noexcept;
    ~DownbeatDetector();

    /** Empties the decoder's results and work space before an analysis. */
    void reset();

    /** Computes the features of n mono samples at 44 100 Hz; false when there are no bands. */
    bool computeFeatures (const float* samples, size_t n);

    /** Runs the network over the features. */
    void computeActivations();

    /** Frees the features and the network's layer outputs, which decoding does not need; the
        activations and the log bands stay. */
    void releaseIntermediateResults();

    /** Decodes the activations into beats, a tempo and a grid origin; false when no grid was
        found (see PostprocessingChain::process). */
    bool decode();

    PreprocessingChain& getPreprocessing() noexcept;
    ActivationModel& getModel() noexcept;
    PostprocessingChain& getPostprocessing() noexcept;
    const PostprocessingChain& getPostprocessing() const noexcept;

    std::unique_ptr<Impl> impl;

private:
    explicit DownbeatDetector (std::unique_ptr<Impl>);
};
} // namespace kelvo::mir
