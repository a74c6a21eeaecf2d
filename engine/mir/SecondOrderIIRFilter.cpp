/*
 * Filters audio in place with one biquad per object, keeping two state values per channel between
 * blocks. The constructor stores a 48 kHz design, prepareToPlay picks the coefficients for the
 * actual rate and clears the state, and processBlock then runs the recursion. Until prepareToPlay
 * has set a channel count, processBlock leaves the buffer untouched.
 */
#include "engine/mir/SecondOrderIIRFilter.h"

#include <algorithm>
#include <cmath>

namespace kelvo::mir
{
const SecondOrderIIRFilter::Design SecondOrderIIRFilter::kWeightingShelf {
    { 1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585 },
    0.7071752369554194,
    1.5848647011308554,
    1.2587209302325613,
    1.000000000000008,
    0.11053183227049436,
};

// VB and VL of 0 leave a numerator proportional to 1, -2, 1, which blocks DC. VH equals a0 at 48
// kHz, which makes b0 exactly 1 there.
const SecondOrderIIRFilter::Design SecondOrderIIRFilter::kWeightingHighPass {
    { 1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621 },
    0.5003270373250421,
    1.0049948987146884,
    0.0,
    0.0,
    0.0024959659153412648,
};

SecondOrderIIRFilter::SecondOrderIIRFilter (const Design& design)
    : coefficients48kHz (design.at48kHz),
      current (design.at48kHz),
      Q (design.Q),
      VH (design.VH),
      VB (design.VB),
      VL (design.VL),
      omega (std::atan (design.K48))
{
}

void SecondOrderIIRFilter::prepareToPlay (double sampleRate, int channels)
{
    numberOfChannels = std::max (0, channels);
    z1.assign (static_cast<size_t> (numberOfChannels), 0.0);
    z2.assign (static_cast<size_t> (numberOfChannels), 0.0);

    // The stored set is exact at 48 kHz; recomputing it would differ in the last digits.
    if (sampleRate == 48000.0)
    {
        current = coefficients48kHz;
        return;
    }

    // Scaling the angle rather than K keeps the centre frequency in place: at 44 100 Hz the
    // shelf's K rises from 0.1105 to about 0.1204.
    const double K = std::tan (omega * 48000.0 / sampleRate);
    const double KK = K * K;
    const double a0 = 1.0 + K / Q + KK;
    current.b0 = (VH + VB * K / Q + VL * KK) / a0;
    current.b1 = 2.0 * (VL * KK - VH) / a0;
    current.b2 = (VH - VB * K / Q + VL * KK) / a0;
    current.a1 = 2.0 * (KK - 1.0) / a0;
    current.a2 = (1.0 - K / Q + KK) / a0;
}

void SecondOrderIIRFilter::processBlock (juce::AudioBuffer<float>& buffer, int numSamples)
{
    const int channels = std::min (buffer.getNumChannels(), numberOfChannels);
    numSamples = std::min (numSamples, buffer.getNumSamples());
    // Bound by position, so the names must follow the field order of Coefficients.
    const auto [b0, b1, b2, a1, a2] = current;

    for (int c = 0; c < channels; ++c)
    {
        auto* samples = buffer.getWritePointer (c);
        double s1 = z1[static_cast<size_t> (c)];
        double s2 = z2[static_cast<size_t> (c)];
        for (int i = 0; i < numSamples; ++i)
        {
            const double w = static_cast<double> (samples[i]) - a1 * s1 - a2 * s2;
            const double y = b0 * w + b1 * s1 + b2 * s2;
            // The older state must take s1 before s1 is overwritten.
            s2 = s1;
            s1 = w;
            samples[i] = std::abs (y) <= 1.0e-8 ? 0.0f : static_cast<float> (y);
        }
        z1[static_cast<size_t> (c)] = s1;
        z2[static_cast<size_t> (c)] = s2;
    }
}
} // namespace kelvo::mir
