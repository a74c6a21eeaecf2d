#pragma once

#include "engine/mir/ParameterFile.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace kelvo::mir
{
/** The beat tracker's input features: at 100 frames per second, magnitude spectra of 1024-,
    2048- and 4096-sample frames reduced to bands by the filterbanks, compressed with
    log10 (x + 1) and extended by their positive differences over time. Keeps the 1024-sample
    spectrogram and the first filterbank's log bands for the phrase analysis. One per analysed
    song, used by one analysis worker at a time; no locks. Movable, not copyable. */
class PreprocessingChain
{
public:
    static constexpr double sampleRate = 44100.0;
    static constexpr int hopSize = 441;

    struct Results
    {
        /** Spectrogram 0 is T x 512: bins 0 ... 511 of every 1024-sample frame. The other two
            stay empty (see `process`). */
        std::array<Matrix, 3> spectrograms;
        /** [b][t]: the log value of band b of the first filterbank in frame t. */
        std::vector<std::vector<float>> logBands;
        /** T x 2 (B_1 + B_2 + B_3): each frame size's log bands followed by their differences. */
        Matrix networkInput;
    };

    /** Reads "fbl1.kvd", "fbl2.kvd" and "fbl3.kvd" from `parameterFolder`. Throws
        AnalysisParameterError naming the file when one is missing, malformed, not of
        N_k / 2 rows, or holds a value that is not finite. */
    explicit PreprocessingChain (const juce::File& parameterFolder);

    /** Takes the three filterbanks as they are; throws std::invalid_argument when one has
        not N_k / 2 rows. */
    explicit PreprocessingChain (std::array<Matrix, 3> filterbanks);

    PreprocessingChain (PreprocessingChain&&) noexcept = default;
    PreprocessingChain& operator= (PreprocessingChain&&) noexcept = default;

    /** Computes `results` from n mono samples at 44 100 Hz; false when the first filterbank
        has no bands. The 2048- and 4096-sample spectrograms are left empty: their bands are
        taken frame by frame. */
    bool process (const float* samples, size_t n);

    /** 2 (B_1 + B_2 + B_3), the width of `results.networkInput`. */
    Eigen::Index featureWidth() const;

    /** Frees the network input and every spectrogram left (decoding needs none of them);
        `logBands` stay. */
    void releaseFeatureMatrices();

    std::array<int, 3> fftOrders { 10, 11, 12 };
    std::array<int, 3> frameSizes { 1024, 2048, 4096 };
    Results results;
    /** Each real transform of N samples runs as a complex transform of N / 2 values (the even
        samples as real parts, the odd ones as imaginary parts), which costs less than half of
        JUCE's real-only transform; the twiddle factors untangle the two halves. */
    std::array<juce::dsp::FFT, 3> ffts;
    std::array<std::vector<float>, 3> windows;
    std::array<std::vector<float>, 3> fftBuffers;
    std::array<Matrix, 3> filterbanks;

private:
    /** The non-zero stretch of one filterbank column: only these bins are multiplied. */
    struct BandTaps
    {
        Eigen::Index firstBin = 0;
        Vector weights;
    };

    void computeLogBands (size_t k, const float* samples, size_t n, Eigen::Index frames, Eigen::Index firstColumn);
    void computeMagnitudes (size_t k, const float* samples, size_t n, Eigen::Index t, float* magnitudes);

    std::array<std::vector<BandTaps>, 3> bandTaps;
    std::array<std::vector<float>, 3> twiddleReals, twiddleImags;
};
} // namespace kelvo::mir
