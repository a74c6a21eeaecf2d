#pragma once

#include "engine/mir/ParameterFile.h"

namespace kelvo::mir
{
/** One sigmoid gate of an LSTM direction, with a peephole on the cell state. Used by one
    analysis worker at a time; no locks. */
class Gate
{
public:
    /** D is the width of the input rows, U the number of units. */
    struct Weights
    {
        Vector bias;             // U
        Vector peephole;         // U
        Matrix weights;          // D x U
        Matrix recurrentWeights; // U x U
    };

    /** Throws std::invalid_argument when the four shapes do not agree. */
    explicit Gate (const Weights& weights);

    /** The gate for one frame: input row x (D), previous hidden h and cell state c (U). */
    void process (const Vector& x, const Vector& h, const Vector& c);

    /** The same step when x · weights is already known (a layer projects its whole input
        sequence at once); no allocation once `output` has its size. */
    void processProjected (const Eigen::Ref<const Vector>& projectedInput, const Vector& h, const Vector& c);

    Vector output;
    Vector bias;
    Vector peephole;
    Matrix weights;
    Matrix recurrentWeights;
};
} // namespace kelvo::mir
