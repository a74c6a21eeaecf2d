/*
 * Sizes and zeroes the delay line, fetching the cached sample pointer again after each resize
 * because Buffer may have replaced its block.
 */
#include "engine/core/dsp/FractionalDelayLine.h"

#include <cmath>

namespace kelvo::core::dsp
{
FractionalDelayLine::FractionalDelayLine()
{
    buffer.setSize (length);
    samples = buffer.getWritePointer();
}

void FractionalDelayLine::setMaximumDelay (double sampleRate, double maximumDelaySeconds)
{
    const auto wanted = std::ceil (sampleRate * maximumDelaySeconds);
    // Guards against a nonsense rate or time turning into an undefined conversion.
    const auto longest = std::isfinite (wanted) ? juce::jlimit (3.0, static_cast<double> (std::numeric_limits<int>::max() - 8), wanted)
                                                : 3.0;
    // One place beyond the longest delay: 9 samples give a length of 10.
    length = static_cast<int> (longest) + 1;

    buffer.setSize (length);
    // Needed when the length is unchanged, since setSize then keeps the old samples.
    buffer.clear();
    samples = buffer.getWritePointer();
    writeIndex = 0;
}

void FractionalDelayLine::clear() noexcept
{
    buffer.clear();
}
} // namespace kelvo::core::dsp
