#include "engine/mir/LSTMLayer.h"

#include <stdexcept>

namespace kelvo::mir
{
LSTMLayer::LSTMLayer (const Weights& w)
    : hidden (Vector::Zero (w.cell.bias.size())),
      state (Vector::Zero (w.cell.bias.size())),
      cell (w.cell),
      inputGate (w.inputGate),
      outputGate (w.outputGate),
      forgetGate (w.forgetGate)
{
    for (const auto* gate : { &inputGate, &outputGate, &forgetGate })
        if (gate->bias.size() != units() || gate->weights.rows() != inputWidth())
            throw std::invalid_argument ("LSTM layer of mismatched gate shapes");
}

void LSTMLayer::process (const Matrix& input)
{
    if (input.cols() != inputWidth())
        throw std::invalid_argument ("LSTM layer input of width " + std::to_string (input.cols())
                                     + " where " + std::to_string (inputWidth()) + " is needed");

    const auto u = units();
    const auto frames = input.rows();

    hidden.setZero (u);
    state.setZero (u);
    output.resize (frames, u);

    // The input part of all four products for the whole sequence in one matrix product;
    // only the recurrent part has to wait for the previous frame.
    Matrix stacked (inputWidth(), 4 * u);
    stacked << inputGate.weights, forgetGate.weights, cell.weights, outputGate.weights;
    const Matrix projected = input * stacked;

    for (Eigen::Index t = 0; t < frames; ++t)
    {
        const auto row = projected.row (t);

        inputGate.processProjected (row.segment (0, u), hidden, state);
        forgetGate.processProjected (row.segment (u, u), hidden, state);
        cell.processProjected (row.segment (2 * u, u), hidden);

        state = cell.output.cwiseProduct (inputGate.output) + state.cwiseProduct (forgetGate.output);

        // The output gate's peephole sees the updated cell state, its recurrent input the previous hidden state.
        outputGate.processProjected (row.segment (3 * u, u), hidden, state);

        hidden = state.array().tanh().matrix().cwiseProduct (outputGate.output);
        output.row (t) = hidden;
    }
}
} // namespace kelvo::mir
