/*
 * Computes a sigmoid gate value per unit from the input, the previous hidden state and the cell
 * state; both entry points end in processProjected, which leaves the result in `output`.
 */
#include "engine/mir/Gate.h"

#include <stdexcept>

namespace kelvo::mir
{
Gate::Gate (const Weights& w)
    : bias (w.bias),
      peephole (w.peephole),
      weights (w.weights),
      recurrentWeights (w.recurrentWeights)
{
    const auto units = bias.size();

    if (peephole.size() != units || weights.cols() != units || recurrentWeights.rows() != units
        || recurrentWeights.cols() != units)
        throw std::invalid_argument ("gate weights of mismatched shapes");
}

void Gate::process (const Vector& x, const Vector& h, const Vector& c)
{
    const Vector projected = x * weights;
    processProjected (projected, h, c);
}

void Gate::processProjected (const Eigen::Ref<const Vector>& projectedInput, const Vector& h, const Vector& c)
{
    output = projectedInput + bias + c.cwiseProduct (peephole);
    // `h` must not be this gate's own `output`, which the line above has just overwritten.
    output.noalias() += h * recurrentWeights;
    output = ((-output.array()).exp() + 1.0f).inverse().matrix();
}
} // namespace kelvo::mir
