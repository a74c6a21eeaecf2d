#pragma once

#include <array>
#include <vector>

namespace kelvo::mir
{
/** Semitone profiles of magnitude spectra from the key detector: for each of the 72 tones
    C1 ... B6 a raised-cosine kernel over the bins around the tone, weighted to sum to the
    tone's frequency. Owned and used by one analysis worker; no locks. */
class Chromagram
{
public:
    static constexpr int numTones = 72;

    /** Equal-tempered frequencies (A4 = 440 Hz) of MIDI notes 24 ... 95, in Hz: index i is note
        24 + i and has pitch class i mod 12 (0 = C). Read from any thread. */
    static const std::array<double, numTones> TONE_FREQUENCIES;

    /** Builds the kernels for 16384-point spectra of a 4410 Hz signal. */
    Chromagram();

    /** Replaces the frames: one profile of numTones values per spectrum. */
    void process (const std::vector<std::vector<float>>& spectra);

    const std::vector<std::vector<float>>& getFrames() const { return frames; }

    /** Kernel t weighs bins getKernelStartBins()[t] onwards. */
    const std::vector<std::vector<double>>& getKernels() const { return kernels; }
    const std::vector<unsigned>& getKernelStartBins() const { return kernelStartBins; }

private:
    std::vector<std::vector<float>> frames;
    std::vector<std::vector<double>> kernels;
    std::vector<unsigned> kernelStartBins;
};
} // namespace kelvo::mir
