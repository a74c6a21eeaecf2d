#pragma once

#include "engine/mir/StemInferenceBackend.h"

#include <Eigen/Core>
#include <juce_core/juce_core.h>
#include <unsupported/Eigen/FFT>

#include <array>
#include <complex>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/* The numerical core of stem separation: the separation network's loader and the segmented,
   two-worker inference around it, with the short-time Fourier transforms on both sides of the
   network. StemSeparation is its one user; the tests reach the pieces here. */
namespace kelvo::mir::detail
{
/** Two rows (left, right), one column per sample at 44.1 kHz; rows are contiguous. */
using StereoSignal = Eigen::Matrix<float, 2, Eigen::Dynamic, Eigen::RowMajor>;

inline constexpr int maximumShift = 22050;
inline constexpr int segmentLength = 343980;
inline constexpr int segmentStride = 257985;
inline constexpr int weightPeak = 171990;
inline constexpr int fftLength = 4096;
inline constexpr int hopLength = 1024;
inline constexpr int spectrumBins = 2049;
inline constexpr int modelBins = 2048;
inline constexpr int modelFrames = 336;
inline constexpr int segmentPad = 1536;
inline constexpr int segmentPadEnd = 1620;
inline constexpr int paddedSegmentLength = 347136;
inline constexpr int centrePad = 2048;
inline constexpr int stftFrames = 340;
inline constexpr int separatedSources = 4;

/** A loaded separation network: its session, its source count and the names its inputs and
    outputs are bound by. Movable, not copyable; the name pointers stay valid across a move
    because the strings they point into move with their vector's storage. */
struct demucs_model
{
    std::unique_ptr<StemInferenceSession> session;
    int nb_sources = 0;
    std::vector<std::string> input_names;
    std::vector<std::string> output_names;
    std::vector<const char*> input_names_ptrs;
    std::vector<const char*> output_names_ptrs;

    demucs_model() = default;
    demucs_model (demucs_model&&) noexcept = default;
    demucs_model& operator= (demucs_model&&) noexcept = default;
    demucs_model (const demucs_model&) = delete;
    demucs_model& operator= (const demucs_model&) = delete;
};

/** Reads `modelFile` whole and makes a session on the process's backend. Throws
    std::runtime_error "Failed to open model file: <full path>" for an empty path, a missing
    file, a folder or a short read; "Failed to load model." when the two outputs disagree on the
    source count or it is not 4; the backend's StemInferenceError when the runtime refuses the
    bytes; and "No stem inference backend in this build" when there is no backend. */
demucs_model load_model_internal (const juce::File& modelFile, StemSessionOptions& options);

/** Separated sources: `sources` x 2 channels x `length` samples, row-major. */
struct demucs_sources
{
    int sources = 0;
    int64_t length = 0;
    std::vector<float> values;

    float* row (int source, int channel) noexcept { return values.data() + (static_cast<int64_t> (source) * 2 + channel) * length; }
    const float* row (int source, int channel) const noexcept { return values.data() + (static_cast<int64_t> (source) * 2 + channel) * length; }
};

using InferenceProgress = std::function<void (float, const std::string&)>;
using InferenceAbort = std::function<bool()>;

/** Separates `audio` into the model's sources, N samples each. `progress` gets the cumulative
    fraction of segments done and a short text, from the two worker threads, one call at a time
    (the call's mutex is held); `shouldAbort` is polled by each worker before each segment.
    After an abort the result is partial and the caller discards it. A worker's exception stops
    the other worker and is rethrown here once both have ended. Blocks the calling thread. */
demucs_sources demucs_inference_parallel (demucs_model& model, const StereoSignal& audio, InferenceProgress progress,
                                          InferenceAbort shouldAbort);

/** One worker's transform state: the periodic Hann window, its overlap-added square, scratch
    and the 340 frame spectra of one padded segment channel. Sized once per worker. */
struct stft_buffers
{
    int nb_frames = paddedSegmentLength / hopLength + 1;
    int nb_bins = spectrumBins;
    int centre_pad = centrePad;
    std::vector<float> window;
    std::vector<float> window_square_sum;
    std::vector<float> mirror_left;
    std::vector<float> mirror_right;
    std::vector<float> padded_waveform;
    std::vector<float> output;
    std::vector<float> time_frame;
    std::vector<std::vector<std::complex<float>>> frames;

    stft_buffers();
};

/** One worker's segment state: the segment's model-window copy, its spectrogram, the network's
    four tensors (made once on the session) and the segment's separated result. */
struct demucs_segment_buffers
{
    int segment_samples = segmentLength;
    int model_frames = modelFrames;
    int pad = segmentPad;
    int pad_end = segmentPadEnd;
    int padded_segment_samples = paddedSegmentLength;
    int tensor_frames = modelFrames;
    int bins = spectrumBins;
    std::vector<float> targets_out;
    StereoSignal padded_mix;
    std::vector<std::complex<float>> spectrogram;
    std::vector<int64_t> spectrogram_shape;
    std::vector<int64_t> waveform_shape;
    std::vector<int64_t> spectrogram_estimate_shape;
    std::vector<int64_t> waveform_estimate_shape;
    std::vector<std::unique_ptr<StemTensor>> input_tensors;
    std::vector<std::unique_ptr<StemTensor>> output_tensors;

    demucs_segment_buffers (StemInferenceSession& session, int sources);
};

/** Forward STFT of one channel of a padded segment (347136 samples) into `buffers.frames`:
    centre-mirrored by 2048, Hann-windowed frames every 1024 samples, scaled by 1/64. */
void stft_inner (stft_buffers& buffers, Eigen::FFT<float>& fft, const float* paddedSegmentChannel);

/** Inverse of stft_inner: overlap-adds the 340 frames in `buffers.frames` into `buffers.output`
    (the padded segment then starts at entry 2048). */
void istft_inner (stft_buffers& buffers, Eigen::FFT<float>& fft);

/** An Eigen FFT set up as both transforms need it: half spectra, no scaling. */
Eigen::FFT<float> makeStemFft();

/** Fixes the random shift (0 … 22049) of every later inference, or with nullopt lets it be
    drawn again. For tests; not while an inference runs. */
void setShiftOffsetForTesting (std::optional<int> offset);
} // namespace kelvo::mir::detail
