#include "engine/mir/PreprocessingChain.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kelvo::mir
{
namespace
{
    using Complex = juce::dsp::Complex<float>;

    constexpr std::array<int, 3> differenceLags { 1, 1, 2 };
    constexpr std::array<const char*, 3> filterbankNames { "fbl1.kvd", "fbl2.kvd", "fbl3.kvd" };

    std::array<Matrix, 3> readFilterbanks (const juce::File& folder)
    {
        std::array<Matrix, 3> banks;

        for (size_t k = 0; k < 3; ++k)
        {
            const auto file = folder.getChildFile (filterbankNames[k]);
            banks[k] = ParameterFile::readMatrix (file);
            const auto bins = (512 << k);
            ParameterFile::require (banks[k].rows() == bins, file,
                                    "shape " + ParameterFile::shapeText (banks[k].rows(), banks[k].cols()) + " where "
                                        + juce::String (bins) + " rows are needed");
        }

        return banks;
    }

    std::vector<float> symmetricHann (int size)
    {
        std::vector<float> window ((size_t) size);

        for (int i = 0; i < size; ++i)
        {
            const auto angle = juce::MathConstants<float>::twoPi * (float) i / (float) (size - 1);
            window[(size_t) i] = (float) (0.5 - 0.5 * std::cos ((double) angle));
        }

        return window;
    }
} // namespace

PreprocessingChain::PreprocessingChain (const juce::File& parameterFolder)
    : PreprocessingChain (readFilterbanks (parameterFolder))
{
}

PreprocessingChain::PreprocessingChain (std::array<Matrix, 3> banks)
    : ffts { juce::dsp::FFT (9), juce::dsp::FFT (10), juce::dsp::FFT (11) },
      filterbanks (std::move (banks))
{
    for (size_t k = 0; k < 3; ++k)
    {
        const auto size = frameSizes[k];

        if (filterbanks[k].rows() != size / 2)
            throw std::invalid_argument ("filterbank " + std::to_string (k + 1) + " of "
                                         + std::to_string (filterbanks[k].rows()) + " rows");

        windows[k] = symmetricHann (size);
        fftBuffers[k].assign (2 * (size_t) size, 0.0f);

        // e^(-2 pi i j / N) for the bins j < N / 2, computed in double precision.
        twiddleReals[k].resize ((size_t) size / 2);
        twiddleImags[k].resize ((size_t) size / 2);

        for (int j = 0; j < size / 2; ++j)
        {
            const auto angle = -2.0 * juce::MathConstants<double>::pi * j / size;
            twiddleReals[k][(size_t) j] = (float) std::cos (angle);
            twiddleImags[k][(size_t) j] = (float) std::sin (angle);
        }

        // Each band keeps the bins from its first to its last non-zero weight; a triangle
        // covers a few neighbouring bins, so the rest of its column is never multiplied.
        bandTaps[k].resize ((size_t) filterbanks[k].cols());

        for (Eigen::Index band = 0; band < filterbanks[k].cols(); ++band)
        {
            const auto column = filterbanks[k].col (band);
            Eigen::Index first = 0, last = column.size() - 1;

            while (first <= last && column[first] == 0.0f)
                ++first;

            while (last >= first && column[last] == 0.0f)
                --last;

            auto& tap = bandTaps[k][(size_t) band];
            tap.firstBin = first;
            tap.weights = column.segment (first, std::max<Eigen::Index> (0, last - first + 1)).transpose();
        }
    }
}

Eigen::Index PreprocessingChain::featureWidth() const
{
    return 2 * (filterbanks[0].cols() + filterbanks[1].cols() + filterbanks[2].cols());
}

bool PreprocessingChain::process (const float* samples, size_t n)
{
    const auto frames = (Eigen::Index) std::ceil ((double) n / (double) hopSize);

    results.logBands.clear();
    results.networkInput.resize (frames, featureWidth());

    Eigen::Index column = 0;

    for (size_t k = 0; k < 3; ++k)
    {
        computeLogBands (k, samples, n, frames, column);
        column += 2 * filterbanks[k].cols();
    }

    const auto bands = filterbanks[0].cols();
    results.logBands.resize ((size_t) bands);

    for (Eigen::Index band = 0; band < bands; ++band)
    {
        auto& values = results.logBands[(size_t) band];
        values.resize ((size_t) frames);

        for (Eigen::Index t = 0; t < frames; ++t)
            values[(size_t) t] = results.networkInput (t, band);
    }

    return ! results.logBands.empty();
}

void PreprocessingChain::computeLogBands (size_t k, const float* samples, size_t n, Eigen::Index frames, Eigen::Index firstColumn)
{
    const auto bins = frameSizes[k] / 2;
    const auto& taps = bandTaps[k];
    const auto bands = (Eigen::Index) taps.size();
    auto logs = results.networkInput.middleCols (firstColumn, bands);
    auto differences = results.networkInput.middleCols (firstColumn + bands, bands);

    // Only the smallest frames' spectrogram outlives this call (the phrase analysis reads it);
    // the larger ones are reduced frame by frame and never held whole: for a long song
    // they would take over a gigabyte.
    auto& spectrogram = results.spectrograms[k];

    if (k == 0)
        spectrogram.resize (frames, bins);
    else
        Matrix().swap (spectrogram);

    Vector scratch (k == 0 ? 0 : bins);

    for (Eigen::Index t = 0; t < frames; ++t)
    {
        float* row = k == 0 ? spectrogram.row (t).data() : scratch.data();
        computeMagnitudes (k, samples, n, t, row);

        for (Eigen::Index band = 0; band < bands; ++band)
        {
            const auto& tap = taps[(size_t) band];
            const auto sum = tap.weights.dot (Eigen::Map<const Vector> (row + tap.firstBin, tap.weights.size()));
            logs (t, band) = std::log10 (sum + 1.0f);
        }
    }

    const auto lag = differenceLags[k];

    for (Eigen::Index t = 0; t < frames; ++t)
        for (Eigen::Index band = 0; band < bands; ++band)
            differences (t, band) = t < lag ? 0.0f : std::max (logs (t, band) - logs (t - lag, band), 0.0f);
}

void PreprocessingChain::computeMagnitudes (size_t k, const float* samples, size_t n, Eigen::Index t, float* magnitudes)
{
    const auto size = frameSizes[k];
    const auto bins = size / 2;
    auto& buffer = fftBuffers[k];
    const auto& window = windows[k];

    // Frame t is centred on sample 441 t; what lies outside the song is zero. The first N
    // values of the buffer hold the N / 2 complex inputs of the packed transform.
    const auto start = (int64_t) hopSize * t - size / 2;
    const auto first = std::clamp<int64_t> (-start, 0, size);
    const auto end = std::clamp<int64_t> ((int64_t) n - start, first, size);

    std::fill (buffer.begin(), buffer.begin() + first, 0.0f);
    std::fill (buffer.begin() + end, buffer.begin() + size, 0.0f);

    if (end > first)
    {
        using Samples = Eigen::Map<Eigen::ArrayXf>;
        using ConstSamples = Eigen::Map<const Eigen::ArrayXf>;
        const auto count = (Eigen::Index) (end - first);
        Samples (buffer.data() + first, count) = ConstSamples (samples + start + first, count)
                                                 * ConstSamples (window.data() + first, count);
    }

    auto* packed = reinterpret_cast<Complex*> (buffer.data());
    auto* spectrum = packed + bins;
    ffts[k].perform (packed, spectrum, false);

    // X_j = E_j + W^j O_j with E_j = (Z_j + conj Z_(M-j)) / 2 and O_j = (Z_j - conj Z_(M-j)) / 2i,
    // in real arithmetic (std::complex's product checks for infinities on every call). Bins j
    // and M - j read the same two values, so they are done together; Z_M wraps round to Z_0.
    const auto* z = reinterpret_cast<const float*> (spectrum);
    const auto* twiddleReal = twiddleReals[k].data();
    const auto* twiddleImag = twiddleImags[k].data();

    const auto squaredBin = [&] (float zr, float zi, float mr, float mi, int j)
    {
        const auto evenReal = 0.5f * (zr + mr);
        const auto evenImag = 0.5f * (zi - mi);
        const auto oddReal = 0.5f * (zi + mi);
        const auto oddImag = -0.5f * (zr - mr);
        const auto real = evenReal + twiddleReal[j] * oddReal - twiddleImag[j] * oddImag;
        const auto imag = evenImag + twiddleReal[j] * oddImag + twiddleImag[j] * oddReal;
        return real * real + imag * imag;
    };

    magnitudes[0] = (z[0] + z[1]) * (z[0] + z[1]);

    for (int j = 1; j <= bins / 2; ++j)
    {
        const auto mirrored = bins - j;
        const auto zr = z[2 * j], zi = z[2 * j + 1];
        const auto mr = z[2 * mirrored], mi = z[2 * mirrored + 1];
        magnitudes[j] = squaredBin (zr, zi, mr, mi, j);
        magnitudes[mirrored] = squaredBin (mr, mi, zr, zi, mirrored);
    }

    // The magnitudes in one vectorised pass; within one rounding step of hypot, and these
    // values never come near float's range limits.
    auto values = Eigen::Map<Eigen::ArrayXf> (magnitudes, bins);
    values = values.sqrt();
}

void PreprocessingChain::releaseFeatureMatrices()
{
    Matrix().swap (results.networkInput);

    for (auto& spectrogram : results.spectrograms)
        Matrix().swap (spectrogram);
}
} // namespace kelvo::mir
