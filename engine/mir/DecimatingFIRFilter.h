#pragma once

#include <cstddef>
#include <vector>

namespace kelvo::mir
{
/** Value n of a Blackman window of `length` values (0.42 - 0.5 cos + 0.08 cos over
    n / (length - 1)), with the angles and cosines in single precision and the sum in double,
    rounded to float. Unnormalised. Any thread. */
float blackmanWindowValue (int n, int length);

/** The key detector's anti-alias filter: a 161-tap windowed-sinc low-pass at 2000 Hz on a
    44 100 Hz signal, of which every tenth output is kept (4410 Hz). Owned and used by one
    analysis worker; no locks. */
class DecimatingFIRFilter
{
public:
    static constexpr int numTaps = 161;
    static constexpr int decimationFactor = 10;
    static constexpr double inputSampleRate = 44100.0;
    static constexpr double cutoff = 2000.0 / 44100.0;

    DecimatingFIRFilter();

    /** Clears the filter state and the decimated output. */
    void reset();

    /** Pushes n samples through the filter; the first sample after a reset and every tenth
        after it append one output value (samples before the start count as 0). */
    void process (const float* samples, size_t n);

    /** The decimated signal so far. */
    const std::vector<float>& getOutput() const { return output; }

    /** The taps, tap k weighing the input k samples back. */
    const std::vector<float>& getCoefficients() const { return coefficients; }

    /** Tap n's ideal low-pass response before windowing. */
    static double idealResponse (int n);

    /** Tap n's window value. */
    static float tapWindowValue (int n);

private:
    std::vector<float> output;
    std::vector<float> coefficients;
    /** The last numTaps inputs, each stored twice (at p and p + numTaps) so that the taps
        always meet them as one contiguous run, newest last. */
    std::vector<float> state;
    int writePosition = 0;
    size_t samplesSeen = 0;
};
} // namespace kelvo::mir
