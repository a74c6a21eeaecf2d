#pragma once

#include "engine/mir/ParameterFile.h"

namespace kelvo::mir
{
/** The cell input of an LSTM direction: tanh of the input and the previous hidden state,
    without a peephole. Used by one analysis worker at a time; no locks. */
class Cell
{
public:
    /** D is the width of the input rows, U the number of units. */
    struct Weights
    {
        Vector bias;             // U
        Matrix weights;          // D x U
        Matrix recurrentWeights; // U x U
    };

    /** Throws std::invalid_argument when the three shapes do not agree. */
    explicit Cell (const Weights& weights);

    /** The cell input for one frame: input row x (D) and previous hidden h (U). */
    void process (const Vector& x, const Vector& h);

    /** The same step when x · weights is already known; no allocation once `output` has its size. */
    void processProjected (const Eigen::Ref<const Vector>& projectedInput, const Vector& h);

    Vector output;
    Vector bias;
    Matrix weights;
    Matrix recurrentWeights;
};
} // namespace kelvo::mir
