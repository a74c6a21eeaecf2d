/*
 * Resamples one channel by pushing input into a five-sample ring and evaluating the polynomial
 * through those samples once per output. The ring, its oldest index and the fractional position
 * carry over between process calls, so consecutive blocks join without a seam.
 */
#include "engine/audio/LagrangeResampler.h"

#include <type_traits>

namespace kelvo::audio
{
namespace
{
    // The Lagrange basis polynomial of node k (nodes 0 to 4) evaluated at node 2 + offset,
    // multiplied in the order JUCE's LagrangeTraits uses so the results match it exactly.
    template <int k>
    float weighted (float input, float offset) noexcept
    {
        // Each node other than k contributes one factor. With offset 0 and k = 2 they are all 1,
        // while any other k meets the zero distance of node 2, so the result is exactly the middle
        // sample.
        auto factor = [&] (auto j, float distance)
        {
            if constexpr (decltype (j)::value != k)
                input *= distance * (1.0f / (float) (decltype (j)::value - k));
        };
        factor (std::integral_constant<int, 0> {}, -2.0f - offset);
        factor (std::integral_constant<int, 1> {}, -1.0f - offset);
        factor (std::integral_constant<int, 2> {}, 0.0f - offset);
        factor (std::integral_constant<int, 3> {}, 1.0f - offset);
        factor (std::integral_constant<int, 4> {}, 2.0f - offset);
        return input;
    }
} // namespace

void LagrangeResampler::reset() noexcept
{
    for (auto& s : history)
        s = 0.0f;
    next = 0;
    position = 1.0;
}

void LagrangeResampler::load (const float* samples, double subSamplePosition) noexcept
{
    for (int i = 0; i < numPoints; ++i)
        history[i] = samples[i];
    // The samples were stored oldest first from index 0, so the oldest index must return there
    // too.
    next = 0;
    position = subSamplePosition;
}

float LagrangeResampler::valueAtOffset (float offset) const noexcept
{
    int index = next;
    auto at = [&]
    {
        const float s = history[index];
        if (++index == numPoints)
            index = 0;
        return s;
    };

    float result = 0.0f;
    result += weighted<0> (at(), offset);
    result += weighted<1> (at(), offset);
    result += weighted<2> (at(), offset);
    result += weighted<3> (at(), offset);
    result += weighted<4> (at(), offset);
    return result;
}

int LagrangeResampler::process (double speedRatio, const float* input, float* output, int numOutput,
                                int numInputAvailable) noexcept
{
    int used = 0;
    auto pos = position;

    for (int i = 0; i < numOutput; ++i)
    {
        // After reset, a ratio of 2 and three outputs push 1, 2 and 2 samples. Position then ends
        // at 2.0, and the two pushes still owed happen at the next call's first output.
        while (pos >= 1.0)
        {
            push (used < numInputAvailable ? input[used] : 0.0f);
            // Silence pushed after the input runs out is not counted, so the result never exceeds
            // numInputAvailable.
            if (used < numInputAvailable)
                ++used;
            pos -= 1.0;
        }

        output[i] = valueAtOffset ((float) pos);
        pos += speedRatio;
    }

    position = pos;
    return used;
}
} // namespace kelvo::audio
