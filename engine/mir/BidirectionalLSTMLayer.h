#pragma once

#include "engine/mir/LSTMLayer.h"

namespace kelvo::mir
{
/** A recurrent layer run in both directions over the sequence; each output row holds the
    forward direction's state of that frame followed by the backward direction's state after
    it has seen the frames from the end back to that one. Used by one analysis worker at a
    time; no locks. */
class BidirectionalLSTMLayer
{
public:
    /** Throws std::invalid_argument when the two directions disagree on D. */
    BidirectionalLSTMLayer (const LSTMLayer::Weights& forwardWeights, const LSTMLayer::Weights& backwardWeights);

    /** Runs both directions over `input` (T x D) into `output` (T x (Uf + Ub)). */
    void process (const Matrix& input);

    Eigen::Index inputWidth() const { return forward.inputWidth(); }
    Eigen::Index outputWidth() const { return forward.units() + backward.units(); }

    /** Frees the outputs of the layer and its directions (they become empty). */
    void releaseOutputs();

    Matrix output;
    LSTMLayer forward;
    LSTMLayer backward;
};
} // namespace kelvo::mir
