/*
 * Low-pass filters a signal and computes the tap sum only for the samples that are kept. The
 * constructor multiplies the ideal response by the window to get the taps, and process writes
 * every input into a doubled ring buffer. Ring position and sample count carry over between calls,
 * so a signal can be fed in blocks of differing sizes, and the output grows until reset.
 */
#include "engine/mir/DecimatingFIRFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvo::mir
{
float blackmanWindowValue (int n, int length)
{
    constexpr float twoPi = 2.0f * 3.14159265358979323846f;
    // length must be greater than 1, or this divides by zero.
    const auto turns = static_cast<float> (n) / static_cast<float> (length - 1);
    const float cos2 = std::cos (twoPi * turns);
    const float cos4 = std::cos (2.0f * twoPi * turns);
    return static_cast<float> (static_cast<double> (0.42f) - 0.5 * static_cast<double> (cos2)
                               + static_cast<double> (0.08f) * static_cast<double> (cos4));
}

double DecimatingFIRFilter::idealResponse (int n)
{
    constexpr int centre = (numTaps - 1) / 2;
    // At the centre tap, 80, the formula below would be 0 / 0, so its limit is returned instead.
    if (n == centre)
        return 2.0 * cutoff;
    const double offset = n - centre;
    return std::sin (2.0 * std::numbers::pi * cutoff * offset) / (std::numbers::pi * offset);
}

float DecimatingFIRFilter::tapWindowValue (int n)
{
    // The taps the key templates are matched with end on a window value of +2^-26; the
    // single-precision formula gives -2^-26 at the full turn, so the last value is fixed.
    if (n == numTaps - 1)
        return 1.4901161193847656e-8f;
    return blackmanWindowValue (n, numTaps);
}

DecimatingFIRFilter::DecimatingFIRFilter()
    : coefficients (numTaps), state (2 * numTaps, 0.0f)
{
    for (int n = 0; n < numTaps; ++n)
        coefficients[(size_t) n] = static_cast<float> (idealResponse (n) * static_cast<double> (tapWindowValue (n)));
}

void DecimatingFIRFilter::reset()
{
    output.clear();
    std::fill (state.begin(), state.end(), 0.0f);
    writePosition = 0;
    samplesSeen = 0;
}

void DecimatingFIRFilter::process (const float* samples, size_t n)
{
    // Room for the most this call can append: 25 samples after a reset give outputs for samples 0,
    // 10 and 20, which is 25 / 10 + 1.
    output.reserve (output.size() + n / decimationFactor + 1);
    for (size_t i = 0; i < n; ++i)
    {
        writePosition = (writePosition + 1) % numTaps;
        state[(size_t) writePosition] = samples[i];
        state[(size_t) (writePosition + numTaps)] = samples[i];

        // The count is tested before it is raised, so sample 0 gives an output. Skipped samples
        // are already in the ring, where later sums need them.
        if (samplesSeen++ % decimationFactor != 0)
            continue;

        // The newest sample sits at writePosition + numTaps, the oldest right after writePosition.
        const float* newest = state.data() + writePosition + numTaps;
        // The sum reaches back to index writePosition + 1, so it stays inside state for every ring
        // position.
        double sum = 0.0;
        for (int k = 0; k < numTaps; ++k)
            sum += static_cast<double> (coefficients[(size_t) k]) * static_cast<double> (newest[-k]);
        output.push_back (static_cast<float> (sum));
    }
}
} // namespace kelvo::mir
