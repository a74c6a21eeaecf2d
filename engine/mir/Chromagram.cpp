/*
 * Builds one raised-cosine kernel per tone, then reduces each magnitude spectrum to one weighted
 * sum per tone. The constructor fixes the kernels and their first bins, and process only reads
 * them, so it can be called repeatedly. The spectra must have the frame size and sample rate the
 * kernels were built for, or the weights fall on the wrong bins.
 */
#include "engine/mir/Chromagram.h"

#include "engine/mir/MagnitudeSpectrum.h"

#include <cmath>

namespace kelvo::mir
{
const std::array<double, Chromagram::numTones> Chromagram::TONE_FREQUENCIES {
        32.7031956625748, 34.647828872109, 36.7080959896759, 38.8908729652601, 41.2034446141087, 43.6535289291255,
        46.2493028389543, 48.9994294977187, 51.9130871974931, 55, 58.2704701897612, 61.7354126570155,
        65.4063913251497, 69.295657744218, 73.4161919793519, 77.7817459305202, 82.4068892282175, 87.307057858251,
        92.4986056779086, 97.9988589954373, 103.826174394986, 110, 116.540940379522, 123.470825314031,
        130.812782650299, 138.591315488436, 146.832383958704, 155.56349186104, 164.813778456435, 174.614115716502,
        184.997211355817, 195.997717990875, 207.652348789973, 220, 233.081880759045, 246.941650628062,
        261.625565300599, 277.182630976872, 293.664767917408, 311.126983722081, 329.62755691287, 349.228231433004,
        369.994422711634, 391.995435981749, 415.304697579945, 440, 466.16376151809, 493.883301256124,
        523.251130601197, 554.365261953744, 587.329535834815, 622.253967444162, 659.25511382574, 698.456462866008,
        739.988845423269, 783.990871963499, 830.60939515989, 880, 932.32752303618, 987.766602512248,
        1046.50226120239, 1108.73052390749, 1174.65907166963, 1244.50793488832, 1318.51022765148, 1396.91292573202,
        1479.97769084654, 1567.981743927, 1661.21879031978, 1760, 1864.65504607236, 1975.5332050245,
};

Chromagram::Chromagram() : kernels ((size_t) numTones), kernelStartBins ((size_t) numTones)
{
    constexpr double decimatedRate = 4410.0;
    // Each kernel spans 80 % of a semitone around its tone.
    constexpr double relativeWidth = 0.04757047548743625;
    // The full turn as the templates were made with it: 2 pi rounded to float.
    constexpr double fullTurn = 6.2831854820251465;

    for (size_t t = 0; t < (size_t) numTones; ++t)
    {
        const double frequency = TONE_FREQUENCIES[t];
        // Converts Hz to a fractional bin index. For 440 Hz the centre is about 1634.68 and the
        // width 77.76, so the span runs from 1595.80 to 1673.57 and the kernel covers bins 1596 to
        // 1673.
        const double centre = frequency * MagnitudeSpectrum::frameSize / decimatedRate;
        const double width = centre * relativeWidth;
        const double start = centre - width / 2.0;
        const auto firstBin = static_cast<long> (std::ceil (start));
        const auto lastBin = static_cast<long> (std::floor (start + width));

        auto& kernel = kernels[t];
        double sum = 0.0;
        for (long k = firstBin; k <= lastBin; ++k)
        {
            // The weight is near 0 at both edges of the span and near 2 at its centre.
            kernel.push_back (1.0 - std::cos (fullTurn * (static_cast<double> (k) - start) / width));
            sum += kernel.back();
        }
        // Dividing by the sum removes the effect of how many bins a kernel has. The sum cannot be
        // zero, as even the lowest tone covers six bins, 119 to 124.
        for (auto& weight : kernel)
            weight = weight / sum * frequency;

        kernelStartBins[t] = static_cast<unsigned> (firstBin);
    }
}

void Chromagram::process (const std::vector<std::vector<float>>& spectra)
{
    frames.assign (spectra.size(), std::vector<float> ((size_t) numTones));
    for (size_t f = 0; f < spectra.size(); ++f)
    {
        const auto& magnitudes = spectra[f];
        for (size_t t = 0; t < (size_t) numTones; ++t)
        {
            const auto& kernel = kernels[t];
            const size_t first = kernelStartBins[t];
            double value = 0.0;
            // Bins past the end of a short spectrum add nothing. The highest kernel ends at bin
            // 7514, so longer spectra are used in full.
            for (size_t j = 0; j < kernel.size() && first + j < magnitudes.size(); ++j)
                value += kernel[j] * static_cast<double> (magnitudes[first + j]);
            frames[f][t] = static_cast<float> (value);
        }
    }
}
} // namespace kelvo::mir
