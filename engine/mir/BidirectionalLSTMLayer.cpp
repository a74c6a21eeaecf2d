/*
 * Feeds the sequence to one LSTM layer as it is and to a second one with its rows reversed, then
 * joins both results side by side for each frame.
 */
#include "engine/mir/BidirectionalLSTMLayer.h"

#include <stdexcept>

namespace kelvo::mir
{
BidirectionalLSTMLayer::BidirectionalLSTMLayer (const LSTMLayer::Weights& forwardWeights,
                                                const LSTMLayer::Weights& backwardWeights)
    : forward (forwardWeights),
      backward (backwardWeights)
{
    if (forward.inputWidth() != backward.inputWidth())
        throw std::invalid_argument ("bidirectional layer whose directions take different input widths");
}

void BidirectionalLSTMLayer::process (const Matrix& input)
{
    forward.process (input);

    const Matrix reversed = input.colwise().reverse();
    backward.process (reversed);

    output.resize (input.rows(), outputWidth());
    output.leftCols (forward.units()) = forward.output;
    // The backward output is in reversed time. With 4 frames its row 0 belongs to frame 3, so it
    // is flipped back here.
    output.rightCols (backward.units()) = backward.output.colwise().reverse();
}

void BidirectionalLSTMLayer::releaseOutputs()
{
    // Swapping with an empty temporary hands it the storage, which is freed along with it.
    for (auto* matrix : { &output, &forward.output, &backward.output })
        Matrix().swap (*matrix);
}
} // namespace kelvo::mir
