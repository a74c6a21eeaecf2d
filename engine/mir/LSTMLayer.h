#pragma once

#include "engine/mir/Cell.h"
#include "engine/mir/Gate.h"

namespace kelvo::mir
{
/** One direction of one recurrent layer: an LSTM with peephole connections that runs over a
    whole sequence of T input rows and keeps the hidden state of every frame. Every call of
    `process` starts from a zero state. Used by one analysis worker at a time; no locks. */
class LSTMLayer
{
public:
    struct Weights
    {
        Cell::Weights cell;
        Gate::Weights inputGate;
        Gate::Weights outputGate;
        Gate::Weights forgetGate;
    };

    /** Throws std::invalid_argument when the parts disagree on D or U. */
    explicit LSTMLayer (const Weights& weights);

    /** Runs the layer over `input` (T x D) into `output` (T x U). Throws
        std::invalid_argument when the input's width is not D. */
    void process (const Matrix& input);

    /** D, the width of the input rows. */
    Eigen::Index inputWidth() const { return cell.weights.rows(); }

    /** U, the number of units. */
    Eigen::Index units() const { return cell.bias.size(); }

    Matrix output;
    Vector hidden;
    Vector state;
    Cell cell;
    Gate inputGate;
    Gate outputGate;
    Gate forgetGate;
};
} // namespace kelvo::mir
