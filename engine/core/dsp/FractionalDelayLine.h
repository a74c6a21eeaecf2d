#pragma once

#include "engine/core/dsp/Buffer.h"

namespace kelvo::core::dsp
{
/** A circular line of samples for one channel whose write position moves backwards, so that
    the sample written k steps ago sits k places above the current write index (modulo the
    length). Reads interpolate linearly between two neighbouring samples.

    setMaximumDelay() allocates (throws std::bad_alloc when that fails); write(), read() and
    clear() are real-time safe. Not thread-safe: one owner sizes and uses it.
*/
class FractionalDelayLine
{
public:
    FractionalDelayLine();

    /** Sizes the line for a longest delay of `maximumDelaySeconds` at `sampleRate`:
        length = max(ceil(sampleRate × seconds), 3) + 1. Clears it and sets the write index
        to 0. */
    void setMaximumDelay (double sampleRate, double maximumDelaySeconds);

    /** Sets every sample to 0; the write index keeps its place. */
    void clear() noexcept;

    /** Stores `sample` at the write index, then moves the write index one place back. */
    void write (float sample) noexcept
    {
        samples[writeIndex] = sample;
        writeIndex = (writeIndex != 0 ? writeIndex : length) - 1;
    }

    /** The sample `delay` places above the one just written: read (0) is the most recent
        sample, fractional delays interpolate towards the older neighbour. `delay` is held to
        [0, length − 1] (a NaN reads as 0), so the indexes never leave the line; callers that
        must not wrap into the newest sample keep it at or below length − 2. */
    float read (double delay) const noexcept
    {
        if (! (delay >= 0.0))
            delay = 0.0;
        delay = juce::jmin (static_cast<double> (length - 1), delay);
        const auto whole = static_cast<int> (delay);
        const auto fraction = static_cast<float> (delay - static_cast<double> (whole));

        auto newer = writeIndex + 1 + whole;
        if (newer >= length)
            newer -= length;
        auto older = newer + 1;
        if (older >= length)
            older -= length;

        return samples[newer] + (samples[older] - samples[newer]) * fraction;
    }

    int getLength() const noexcept { return length; }
    int getWriteIndex() const noexcept { return writeIndex; }

    /** The raw sample at `index` (0 ≤ index < length), for tests and diagnostics. */
    float sampleAt (int index) const noexcept { return samples[index]; }

private:
    Buffer buffer;
    float* samples = nullptr;
    int length = 4;
    int writeIndex = 0;

    JUCE_DECLARE_NON_COPYABLE (FractionalDelayLine)
};
} // namespace kelvo::core::dsp
