#pragma once

#include "engine/mir/BidirectionalLSTMLayer.h"

#include <array>
#include <vector>

namespace kelvo::mir
{
/** The beat activation network: three bidirectional LSTM layers and a dense softmax layer
    that turn the feature rows of a song (100 frames per second) into three probabilities per
    frame: no beat, beat, downbeat. Its sizes come from the parameter files. One per analysed
    song, used by one analysis worker at a time; no locks. */
class ActivationModel
{
public:
    struct Weights
    {
        /** First layer forward, first layer backward, second forward, second backward,
            third forward, third backward. */
        std::array<LSTMLayer::Weights, 6> layers;
        Matrix denseWeights; // D3 x 3
        std::array<float, 3> denseBias {};
    };

    /** Throws std::invalid_argument when the layers do not chain (each layer's D equals the
        previous layer's Uf + Ub, the dense layer's rows the third layer's Uf + Ub). */
    explicit ActivationModel (const Weights& weights);

    /** The 92 network files of getBeatDetectionParametersDirectory(), read anew on every
        call. Throws AnalysisParameterError naming the first missing or malformed file or the
        first file whose shape does not fit the others. Any thread. */
    static Weights getDefaultWeights();

    /** The same from the files in `folder`. */
    static Weights loadWeights (const juce::File& folder);

    /** Runs the network over `features` (T x D1) and fills `activations` (T x 3, each row
        summing to 1). Throws std::invalid_argument when the width is not D1. */
    void process (const Matrix& features);

    /** D1, the width of the feature rows the first layer takes. */
    Eigen::Index inputWidth() const { return layers.front().inputWidth(); }

    /** Frees the outputs of every layer and direction; `activations` stay. */
    void releaseLayerOutputs();

    std::vector<BidirectionalLSTMLayer> layers;
    Matrix activations;
    Matrix denseWeights;
    std::array<float, 3> denseBias {};
};
} // namespace kelvo::mir
