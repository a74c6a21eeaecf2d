#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cstddef>
#include <vector>

namespace kelvo::mir
{
/** Blackman-windowed magnitude spectra of a 4410 Hz signal: 16384-point frames centred on
    every 4096th sample, zero-padded where they reach past either end; bins 0 ... 8191 kept.
    Owned and used by one analysis worker; no locks. */
class MagnitudeSpectrum
{
public:
    static constexpr int fftOrder = 14;
    static constexpr int frameSize = 1 << fftOrder;
    static constexpr int hopSize = 4096;
    static constexpr int numBins = frameSize / 2;

    MagnitudeSpectrum();

    /** Replaces the frames with those of n samples: ceil (n / hopSize) of them. */
    void process (const float* samples, size_t n);

    /** One vector of numBins magnitudes per frame, unscaled. */
    const std::vector<std::vector<float>>& getFrames() const { return frames; }

    const std::vector<float>& getWindow() const { return window; }

private:
    std::vector<std::vector<float>> frames;
    juce::dsp::FFT fft;
    int fftSize = frameSize;
    std::vector<float> window;
    /** Reused for every frame: the real transform works in place on 2 x frameSize floats. */
    std::vector<float> workBuffer;
};
} // namespace kelvo::mir
