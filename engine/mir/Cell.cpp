/*
 * Computes tanh(x · weights + bias + h · recurrentWeights) for one frame, split so that a caller
 * that has already projected its input can skip the first product.
 */
#include "engine/mir/Cell.h"

#include <stdexcept>

namespace kelvo::mir
{
Cell::Cell (const Weights& w)
    : bias (w.bias),
      weights (w.weights),
      recurrentWeights (w.recurrentWeights)
{
    const auto units = bias.size();

    if (weights.cols() != units || recurrentWeights.rows() != units || recurrentWeights.cols() != units)
        throw std::invalid_argument ("cell weights of mismatched shapes");
}

void Cell::process (const Vector& x, const Vector& h)
{
    const Vector projected = x * weights;
    processProjected (projected, h);
}

void Cell::processProjected (const Eigen::Ref<const Vector>& projectedInput, const Vector& h)
{
    // This assignment sizes output and has to come before the += below.
    output = projectedInput + bias;
    output.noalias() += h * recurrentWeights;
    output = output.array().tanh().matrix();
}
} // namespace kelvo::mir
