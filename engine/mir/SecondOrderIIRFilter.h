#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace kelvo::mir
{
/** One biquad section in direct form II with one state pair per channel, designed for 48 kHz
    and re-designed for any other rate by bilinear transform of its analogue prototype. Two of
    them make the K-weighting of loudness measurement. State in double precision, samples in
    float. Used by one thread at a time; no locks. */
class SecondOrderIIRFilter
{
public:
    /** a0 is 1. */
    struct Coefficients
    {
        double b0, b1, b2, a1, a2;
    };

    /** The design of one section: its coefficients at 48 kHz, its quality `Q`, the gains of
        its high, band and low parts (`VH`, `VB`, `VL`) and `K48`, the tangent of its warped
        centre frequency at 48 kHz. */
    struct Design
    {
        Coefficients at48kHz;
        double Q, VH, VB, VL, K48;
    };

    /** The high shelf of the K-weighting (stage 1). */
    static const Design kWeightingShelf;
    /** The high pass of the K-weighting (stage 2). */
    static const Design kWeightingHighPass;

    /** Uses the 48 kHz coefficients until prepareToPlay chooses others; no channels yet. */
    explicit SecondOrderIIRFilter (const Design& design);
    virtual ~SecondOrderIIRFilter() = default;

    /** Chooses the coefficients for `sampleRate` (the stored ones at exactly 48 kHz) and zeroes
        the state of `numberOfChannels` channels. Allocates. */
    virtual void prepareToPlay (double sampleRate, int numberOfChannels);
    virtual void releaseResources() {}

    /** Filters samples 0 ... numSamples - 1 of the first min(buffer's, prepared) channels in
        place; the state carries on into the next call. Results of magnitude up to 1e-8 become
        0, so that decaying state does not end in denormals. */
    void processBlock (juce::AudioBuffer<float>& buffer, int numSamples);
    void processBlock (juce::AudioBuffer<float>& buffer) { processBlock (buffer, buffer.getNumSamples()); }

    const Coefficients& getCoefficients() const noexcept { return current; }

private:
    Coefficients coefficients48kHz;
    Coefficients current;
    double Q, VH, VB, VL;
    /** atan (K48): the warped centre frequency as an angle, rescaled for other rates. */
    double omega;
    int numberOfChannels = 0;
    std::vector<double> z1, z2;
};
} // namespace kelvo::mir
