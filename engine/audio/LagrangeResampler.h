#pragma once

namespace kelvo::audio
{
/** Five-point Lagrange resampler for one channel, with the coefficients and the push order of
    JUCE's `LagrangeTraits`, but with its history and sub-sample position open to the owner:
    the clip player's reposition loads five samples around a fractional source position so
    that the next output sample lies exactly there.

    The output sample is the Lagrange polynomial through the five history samples (oldest
    first at nodes 0 to 4) evaluated at node 2 + sub-sample position, so the resampler lags its
    input by two samples. Plain value, used on the render thread; allocates nothing.
*/
class LagrangeResampler
{
public:
    static constexpr int numPoints = 5;

    /** History zero, sub-sample position 1.0: the first output pushes one input first. */
    void reset() noexcept;

    /** Replaces the history by five samples, oldest first, and sets the sub-sample position
        (0 ≤ position < 1): the next output is the value at samples[2] + position. */
    void load (const float* samples, double subSamplePosition) noexcept;

    /** Writes `numOutput` samples at `speedRatio` input samples per output sample, using at
        most `numInputAvailable` input samples and silence after them. Returns the number of
        input samples consumed. */
    int process (double speedRatio, const float* input, float* output, int numOutput, int numInputAvailable) noexcept;

    double subSamplePosition() const noexcept { return position; }

private:
    void push (float sample) noexcept
    {
        history[next] = sample;
        if (++next == numPoints)
            next = 0;
    }

    float valueAtOffset (float offset) const noexcept;

    float history[numPoints] {};
    int next = 0;          // index of the oldest sample, overwritten by the next push
    double position = 1.0; // sub-sample position of the next output
};
} // namespace kelvo::audio
