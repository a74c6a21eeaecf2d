/*
 * Cuts a signal into overlapping windowed frames and stores the FFT magnitudes of each. The window
 * is computed once, in the constructor.
 */
#include "engine/mir/MagnitudeSpectrum.h"

#include "engine/mir/DecimatingFIRFilter.h"

#include <algorithm>
#include <cmath>

namespace kelvo::mir
{
MagnitudeSpectrum::MagnitudeSpectrum()
    : fft (fftOrder), window (frameSize), workBuffer (2 * frameSize, 0.0f)
{
    for (int n = 0; n < frameSize; ++n)
        window[(size_t) n] = blackmanWindowValue (n, frameSize);
}

void MagnitudeSpectrum::process (const float* samples, size_t n)
{
    // Rounds up: 8193 samples give 3 frames, 0 samples give none.
    const size_t frameCount = (n + hopSize - 1) / hopSize;
    frames.assign (frameCount, std::vector<float> (numBins));

    for (size_t k = 0; k < frameCount; ++k)
    {
        // The transform leaves its result in this buffer, so without clearing, the padding would
        // hold old values.
        std::fill (workBuffer.begin(), workBuffer.end(), 0.0f);

        // The frame covers samples k * hop - frameSize / 2 ... k * hop + frameSize / 2 - 1.
        const auto first = static_cast<long long> (k * hopSize) - frameSize / 2;
        // Frame 0 starts at sample -8192, so its first 8192 entries stay zero.
        const auto begin = std::max (0LL, -first);
        const auto end = std::min (static_cast<long long> (frameSize), static_cast<long long> (n) - first);
        for (auto p = begin; p < end; ++p)
            workBuffer[(size_t) p] = samples[first + p] * window[(size_t) p];

        fft.performRealOnlyForwardTransform (workBuffer.data(), true);

        // The transform's output interleaves real and imaginary parts, hence 2 * bin and 2 * bin +
        // 1.
        auto& magnitudes = frames[k];
        for (int bin = 0; bin < numBins; ++bin)
            magnitudes[(size_t) bin] = std::hypot (workBuffer[(size_t) (2 * bin)], workBuffer[(size_t) (2 * bin + 1)]);
    }
}
} // namespace kelvo::mir
