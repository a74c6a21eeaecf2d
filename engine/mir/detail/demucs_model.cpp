/*
 * Loads the separation network and runs it over a whole song in overlapping segments. The song is
 * normalised, padded with silence and read from a shifted start; two threads then each take a run
 * of segments, turn them into a spectrogram and a waveform for the network, and add its two
 * estimates together. Both threads share one session and add their weighted segments into one
 * output under a mutex, while the tensors and transform buffers are each thread's own. Once both
 * have been joined, the output is divided by the summed weights, scaled back and cut to the song's
 * length.
 */
#include "engine/mir/detail/demucs_model.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <numbers>
#include <random>
#include <stdexcept>
#include <thread>

namespace kelvo::mir::detail
{
namespace
{
    // The forward transform's scale, 1 over the square root of the 4096-sample frame; istft_inner
    // undoes it, so the two must change together.
    constexpr float spectrumScale = 1.0f / 64.0f;
    // The window starts at 0, so the very first output sample has a squared-window sum of 0. This
    // turns its 0 / 0 into 0.
    constexpr float overlapAddEpsilon = 1e-8f;
    constexpr int paddedWaveformLength = paddedSegmentLength + fftLength;

    std::random_device rd { "/dev/urandom" };
    std::mt19937 gen { rd() };
    // Separations run on several analysis workers; the generator is not safe to share.
    std::mutex genMutex;
    // A negative value means that the offset is drawn at random.
    std::atomic<int> fixedShiftOffset { -1 };

    int drawShiftOffset()
    {
        if (const int fixed = fixedShiftOffset.load(); fixed >= 0)
            return fixed;

        std::scoped_lock lock (genMutex);
        for (;;)
        {
            // 15 low bits, redrawn above the range, so every offset is equally likely.
            const auto candidate = static_cast<int> (gen() & 0x7fffu);
            if (candidate < maximumShift)
                return candidate;
        }
    }

    [[noreturn]] void throwCannotOpen (const juce::File& modelFile)
    {
        throw std::runtime_error (("Failed to open model file: " + modelFile.getFullPathName()).toStdString());
    }

    // Not a StemInferenceError, so runSeparation does not try again with a model whose layout is
    // wrong.
    [[noreturn]] void throwCannotLoad()
    {
        throw std::runtime_error ("Failed to load model.");
    }

    /** What the two workers share besides the read-only signal: the output, its progress and
        the first failure. Everything in it is touched under `mutex` but the stop flag. */
    struct SharedWork
    {
        std::mutex mutex;
        std::vector<float>& output;
        float progressValue = 0.0f;
        std::exception_ptr failure;
        // Atomic because the workers read it before each segment without taking the mutex.
        std::atomic<bool> stop { false };

        explicit SharedWork (std::vector<float>& out) : output (out) {}

        // Keeps the first error only, while the stop flag makes the other worker leave before its
        // next segment.
        void fail (std::exception_ptr error)
        {
            std::scoped_lock lock (mutex);
            if (failure == nullptr)
                failure = std::move (error);
            stop = true;
        }
    };

    // Each worker has its own copy, differing only in the range of starts; the pointers lead to
    // data that nobody changes while the workers run.
    struct WorkerPlan
    {
        int sources = 0;
        int64_t shiftedLength = 0;
        // The range is half-open and counts segment starts, not samples. A segment may reach past
        // endStart into the other worker's part, which is why adding to the output needs the
        // mutex.
        int64_t firstStart = 0;
        int64_t endStart = 0;
        float increment = 0.0f;
        // Channel rows of the shifted signal, each `shiftedLength` samples.
        std::array<const float*, 2> shifted {};
        const std::vector<float>* weights = nullptr;
    };

    void processSegments (const WorkerPlan& plan, demucs_model& model, SharedWork& shared, const InferenceProgress& progress,
                          const InferenceAbort& shouldAbort)
    {
        // A signal of one segment leaves the first worker an empty range; it returns here before
        // allocating any tensors.
        if (plan.firstStart >= plan.endStart)
            return;

        auto& session = *model.session;
        // Made once for a worker and reused for its segments, so each step below must overwrite or
        // clear what the previous segment left.
        demucs_segment_buffers segment (session, plan.sources);
        stft_buffers stft;

        // The order differs between the two sides: the waveform is the first input but the second
        // output.
        auto& waveformIn = *segment.input_tensors[0];
        auto& spectrogramIn = *segment.input_tensors[1];
        auto& spectrogramOut = *segment.output_tensors[0];
        auto& waveformOut = *segment.output_tensors[1];
        constexpr size_t binFrames = static_cast<size_t> (modelBins) * modelFrames;

        for (int64_t start = plan.firstStart; start < plan.endStart; start += segmentStride)
        {
            // Polled between segments only, so a network run that has begun is finished first. An
            // abort records no failure: the caller gets a partial result and has to ask
            // shouldAbort itself.
            if (shared.stop.load() || (shouldAbort && shouldAbort()))
                return;

            const auto length = static_cast<int> (std::min<int64_t> (plan.shiftedLength - start, segmentLength));
            // A last segment 100 samples short of the window gets 50 zeros on each side. If the
            // shortfall is odd, the extra zero falls at the end.
            const int centring = (segmentLength - length) / 2;

            // The segment, centred in the model window, with the window's edges mirrored outward.
            auto& mix = segment.padded_mix;
            // A short segment does not fill the window, and without this the previous segment's
            // samples would remain around it.
            mix.setZero();
            for (int c = 0; c < 2; ++c)
            {
                float* row = mix.row (c).data();
                // The mirroring below repeats the edge sample itself: the sample just before the
                // window equals the window's first, and the one just after equals its last.
                std::copy_n (plan.shifted[(size_t) c] + start, length, row + segmentPad + centring);
                for (int k = 0; k < segmentPad; ++k)
                    row[segmentPad - 1 - k] = row[segmentPad + k];
                for (int k = 0; k < segmentPadEnd; ++k)
                    row[segmentPad + segmentLength + k] = row[segmentPad + segmentLength - 1 - k];
            }

            {
                auto fft = makeStemFft();
                for (int c = 0; c < 2; ++c)
                {
                    // The second channel overwrites stft.frames, so each channel is copied out at
                    // once. The copy also turns the layout from frame by frame to bin by bin, the
                    // order in which the network takes it.
                    stft_inner (stft, fft, mix.row (c).data());
                    auto* channel = segment.spectrogram.data() + (size_t) c * spectrumBins * stftFrames;
                    for (int frame = 0; frame < stftFrames; ++frame)
                        for (int bin = 0; bin < spectrumBins; ++bin)
                            channel[(size_t) bin * stftFrames + (size_t) frame] = stft.frames[(size_t) frame][(size_t) bin];
                }
            }

            // The network sees frames 2 … 337, without the Nyquist bin.
            for (int c = 0; c < 2; ++c)
            {
                const auto* channel = segment.spectrogram.data() + (size_t) c * spectrumBins * stftFrames;
                // The planes run real and imaginary for channel 0, then the same for channel 1, so
                // channel 1 fills planes 2 and 3.
                float* real = spectrogramIn.data() + (size_t) (2 * c) * binFrames;
                float* imaginary = spectrogramIn.data() + (size_t) (2 * c + 1) * binFrames;
                for (int bin = 0; bin < modelBins; ++bin)
                    for (int t = 0; t < modelFrames; ++t)
                    {
                        const auto value = channel[(size_t) bin * stftFrames + (size_t) (t + 2)];
                        real[(size_t) bin * modelFrames + (size_t) t] = value.real();
                        imaginary[(size_t) bin * modelFrames + (size_t) t] = value.imag();
                    }
                // The waveform input is the window without its mirrored edges, which serve the
                // spectrogram alone.
                std::copy_n (mix.row (c).data() + segmentPad, segmentLength, waveformIn.data() + (size_t) c * segmentLength);
            }

            session.run ({ model.input_names_ptrs[0], model.input_names_ptrs[1] }, { &waveformIn, &spectrogramIn },
                         { model.output_names_ptrs[0], model.output_names_ptrs[1] }, { &spectrogramOut, &waveformOut });
            core::logOutput ("ONNX inference completed.");

            for (int source = 0; source < plan.sources; ++source)
            {
                auto fft = makeStemFft();
                for (int c = 0; c < 2; ++c)
                {
                    // Each source has four planes in the input's order: source 3, channel 1 is
                    // read from planes 14 and 15.
                    const float* real = spectrogramOut.data() + (size_t) (source * 4 + 2 * c) * binFrames;
                    const float* imaginary = spectrogramOut.data() + (size_t) (source * 4 + 2 * c + 1) * binFrames;
                    for (int frame = 0; frame < stftFrames; ++frame)
                    {
                        auto& spectrum = stft.frames[(size_t) frame];
                        // The frames still hold the input's spectrum or the previous estimate.
                        // Clearing them leaves silence in the Nyquist bin and in the frames that
                        // the network does not give.
                        std::fill (spectrum.begin(), spectrum.end(), std::complex<float> {});
                        if (frame < 2 || frame >= modelFrames + 2)
                            continue;
                        for (int bin = 0; bin < modelBins; ++bin)
                        {
                            const auto index = (size_t) bin * modelFrames + (size_t) (frame - 2);
                            spectrum[(size_t) bin] = { real[index], imaginary[index] };
                        }
                    }
                    istft_inner (stft, fft);

                    const float* timeEstimate = waveformOut.data() + (size_t) (source * 2 + c) * segmentLength;
                    // The inverse transform returns the signal with both paddings in front, so the
                    // window begins after centrePad and segmentPad.
                    const float* spectralEstimate = stft.output.data() + centrePad + segmentPad;
                    float* result = segment.targets_out.data() + (size_t) (source * 2 + c) * segmentLength;
                    for (int t = 0; t < segmentLength; ++t)
                        result[t] = timeEstimate[t] + spectralEstimate[t];
                }
            }

            // Taken only now, so the network and the transforms run in parallel. It is held
            // through the progress call, which keeps the reported values rising and the calls one
            // at a time; a slow callback holds up the other worker.
            std::scoped_lock lock (shared.mutex);
            const auto& weights = *plan.weights;
            for (int row = 0; row < plan.sources * 2; ++row)
            {
                // Skips the zeros put before a short segment. The weights still start at index 0,
                // just as they do when weightSum is built.
                const float* estimate = segment.targets_out.data() + (size_t) row * segmentLength + centring;
                float* out = shared.output.data() + (size_t) row * (size_t) plan.shiftedLength + (size_t) start;
                for (int t = 0; t < length; ++t)
                    out[t] += weights[(size_t) t] * estimate[t];
            }
            shared.progressValue += plan.increment;
            if (progress)
                progress (shared.progressValue, "Segment inference complete");
        }
    }
} // namespace

void setShiftOffsetForTesting (std::optional<int> offset)
{
    jassert (! offset.has_value() || (*offset >= 0 && *offset < maximumShift));
    // No value stores -1, which brings the random draw back.
    fixedShiftOffset = offset.value_or (-1);
}

demucs_model load_model_internal (const juce::File& modelFile, StemSessionOptions& options)
{
    demucs_model model;

    if (modelFile.getFullPathName().isEmpty() || ! modelFile.existsAsFile())
        throwCannotOpen (modelFile);
    juce::MemoryBlock bytes;
    {
        const auto size = modelFile.getSize();
        juce::FileInputStream in (modelFile);
        // Read to the end, not by the size: a file that holds other than its size says is not whole.
        if (! in.openedOk() || size < 0 || in.readIntoMemoryBlock (bytes) != static_cast<size_t> (size))
            throwCannotOpen (modelFile);
    }

    // The bytes are needed only during this call; the session does not depend on them afterwards.
    model.session = StemInferenceBackend::createSessionOnCurrent (bytes.getData(), bytes.getSize(), options);
    auto& session = *model.session;
    if (session.getInputCount() < 2 || session.getOutputCount() < 2)
        throwCannotLoad();

    for (size_t i = 0; i < 2; ++i)
    {
        model.input_names.push_back (session.getInputName (i));
        model.output_names.push_back (session.getOutputName (i));
    }
    // A second loop, because adding a name can move the strings already stored, and a short string
    // keeps its characters inside itself. The pointers hold only while the names stay unchanged.
    for (size_t i = 0; i < 2; ++i)
    {
        model.input_names_ptrs.push_back (model.input_names[i].c_str());
        model.output_names_ptrs.push_back (model.output_names[i].c_str());
    }

    // The separation reads drums, bass and vocals by their place among four sources; a model
    // with another count would hand it the wrong stems.
    const auto spectrogramShape = session.getOutputShape (0);
    const auto waveformShape = session.getOutputShape (1);
    // The sizes are tested before dimension 1 is read. A source count the model leaves open is
    // reported as -1 and is refused too.
    if (spectrogramShape.size() < 2 || waveformShape.size() < 2 || spectrogramShape[1] != waveformShape[1]
        || spectrogramShape[1] != separatedSources)
        throwCannotLoad();
    model.nb_sources = static_cast<int> (spectrogramShape[1]);
    return model;
}

stft_buffers::stft_buffers()
    : window ((size_t) fftLength),
      window_square_sum ((size_t) (stftFrames * hopLength + 3 * hopLength), 0.0f),
      mirror_left ((size_t) centrePad),
      mirror_right ((size_t) centrePad),
      padded_waveform ((size_t) paddedWaveformLength),
      output ((size_t) paddedWaveformLength),
      time_frame ((size_t) fftLength),
      frames ((size_t) stftFrames, std::vector<std::complex<float>> ((size_t) spectrumBins))
{
    // A periodic Hann window, divided by fftLength and not by one less: 0 at j = 0, 0.5 at a
    // quarter of the frame and 1 at its middle.
    for (int j = 0; j < fftLength; ++j)
        window[(size_t) j] = static_cast<float> (0.5 * (1.0 - std::cos (2.0 * std::numbers::pi * j / fftLength)));
    // Squared because the window is applied twice, once before the forward transform and once
    // after the inverse. Dividing by this sum brings the overlapped frames back to their original
    // level.
    for (int i = 0; i < nb_frames; ++i)
        for (int j = 0; j < fftLength; ++j)
            window_square_sum[(size_t) (i * hopLength + j)] += window[(size_t) j] * window[(size_t) j];
}

demucs_segment_buffers::demucs_segment_buffers (StemInferenceSession& session, int sources)
    : targets_out ((size_t) sources * 2 * segmentLength),
      padded_mix (2, paddedSegmentLength),
      spectrogram ((size_t) 2 * spectrumBins * stftFrames),
      spectrogram_shape { 1, 4, modelBins, modelFrames },
      waveform_shape { 1, 2, segmentLength },
      spectrogram_estimate_shape { 1, sources, 4, modelBins, modelFrames },
      waveform_estimate_shape { 1, sources, 2, segmentLength }
{
    // processSegments picks the tensors by position, so this order must match the references it
    // takes.
    input_tensors.push_back (session.createTensor (waveform_shape));
    input_tensors.push_back (session.createTensor (spectrogram_shape));
    output_tensors.push_back (session.createTensor (spectrogram_estimate_shape));
    output_tensors.push_back (session.createTensor (waveform_estimate_shape));
}

Eigen::FFT<float> makeStemFft()
{
    // HalfSpectrum keeps just the bins up to Nyquist, enough for a real signal. Unscaled stops the
    // inverse from dividing by the frame length, which istft_inner does itself.
    Eigen::FFT<float> fft;
    fft.SetFlag (Eigen::FFT<float>::HalfSpectrum);
    fft.SetFlag (Eigen::FFT<float>::Unscaled);
    return fft;
}

void stft_inner (stft_buffers& buffers, Eigen::FFT<float>& fft, const float* paddedSegmentChannel)
{
    const float* x = paddedSegmentChannel;
    // Both mirrors repeat the edge sample: a signal beginning a, b, c gets ..., c, b, a placed
    // before it.
    for (int k = 0; k < centrePad; ++k)
    {
        buffers.mirror_left[(size_t) k] = x[centrePad - 1 - k];
        buffers.mirror_right[(size_t) k] = x[paddedSegmentLength - 1 - k];
    }
    auto* padded = buffers.padded_waveform.data();
    std::copy_n (buffers.mirror_left.data(), centrePad, padded);
    std::copy_n (x, paddedSegmentLength, padded + centrePad);
    std::copy_n (buffers.mirror_right.data(), centrePad, padded + centrePad + paddedSegmentLength);

    for (int i = 0; i < buffers.nb_frames; ++i)
    {
        const float* frameStart = padded + i * hopLength;
        for (int j = 0; j < fftLength; ++j)
            buffers.time_frame[(size_t) j] = frameStart[j] * buffers.window[(size_t) j];
        auto& spectrum = buffers.frames[(size_t) i];
        fft.fwd (spectrum.data(), buffers.time_frame.data(), fftLength);
        for (auto& bin : spectrum)
            bin *= spectrumScale;
    }
}

void istft_inner (stft_buffers& buffers, Eigen::FFT<float>& fft)
{
    // The frames are added into the output, so what the previous call left must go first.
    std::fill (buffers.output.begin(), buffers.output.end(), 0.0f);
    // The forward scale (1/64) undone, then the inverse transform's 1/4096, in one factor.
    constexpr float inverseScale = 64.0f / static_cast<float> (fftLength);
    for (int i = 0; i < buffers.nb_frames; ++i)
    {
        // Without scaling, the inverse gives 4096 times a spectrum that carries 1/64, so 64 times
        // the sample; inverseScale is 64/4096 = 1/64 and restores it.
        fft.inv (buffers.time_frame.data(), buffers.frames[(size_t) i].data(), fftLength);
        float* out = buffers.output.data() + i * hopLength;
        const float* squareSum = buffers.window_square_sum.data() + i * hopLength;
        for (int j = 0; j < fftLength; ++j)
            out[j] += buffers.time_frame[(size_t) j] * inverseScale * buffers.window[(size_t) j] / (squareSum[j] + overlapAddEpsilon);
    }
}

// The calling thread only prepares, waits and finishes; the network runs on the two threads
// started here. The first error of either is rethrown after both have ended.
demucs_sources demucs_inference_parallel (demucs_model& model, const StereoSignal& audio, InferenceProgress progress,
                                          InferenceAbort shouldAbort)
{
    const int sources = model.nb_sources;
    const int64_t n = audio.cols();

    // Normalisation by the mid signal's mean and sample deviation. Silence, a single sample or
    // a non-finite deviation would divide by zero or NaN: the signal is then only centred.
    double mean = 0.0;
    // Summed in double, so that a long song does not lose small samples against a large running
    // total.
    for (int64_t t = 0; t < n; ++t)
        mean += 0.5 * ((double) audio (0, t) + (double) audio (1, t));
    mean = n > 0 ? mean / (double) n : 0.0;
    double squares = 0.0;
    for (int64_t t = 0; t < n; ++t)
    {
        const double deviation = 0.5 * ((double) audio (0, t) + (double) audio (1, t)) - mean;
        squares += deviation * deviation;
    }
    double deviation = n > 1 ? std::sqrt (squares / (double) (n - 1)) : 0.0;
    if (! std::isfinite (mean))
        mean = 0.0;
    // Written as a negated comparison so that NaN, for which every comparison is false, is caught
    // along with 0.
    if (! (deviation > 0.0) || ! std::isfinite (deviation))
        deviation = 1.0;
    const auto meanF = static_cast<float> (mean);
    const auto deviationF = static_cast<float> (deviation);

    // The song sits between two stretches of maximumShift zeros, so that reading can begin
    // anywhere in the first one.
    StereoSignal padded = StereoSignal::Zero (2, n + 2 * maximumShift);
    for (int c = 0; c < 2; ++c)
        for (int64_t t = 0; t < n; ++t)
            padded (c, maximumShift + t) = (audio (c, t) - meanF) / deviationF;

    const int offset = drawShiftOffset();
    core::logOutput ("shift offset is: " + juce::String (offset));
    // The shifted signal starts at offset and ends with the song's last sample. As offset is below
    // maximumShift, at least one sample is left even for an empty song, so segmentCount cannot be
    // 0.
    const int64_t shiftedLength = n - offset + maximumShift;

    std::vector<float> output ((size_t) sources * 2 * (size_t) shiftedLength, 0.0f);
    std::vector<float> weights ((size_t) segmentLength);
    // A triangle that favours a segment's middle, where the network has context on both sides. It
    // does not fall to 0 even at the ends, so weightSum can be divided by; the peak's value
    // cancels in that division.
    for (int i = 0; i < segmentLength; ++i)
        weights[(size_t) i] = static_cast<float> (std::min (i + 1, segmentLength - i)) / static_cast<float> (weightPeak);

    const auto segmentCount = static_cast<int64_t> (std::ceil (static_cast<float> (shiftedLength) / static_cast<float> (segmentStride)));
    const float increment = 1.0f / static_cast<float> (segmentCount);
    // With five segments the first worker takes the starts of segments 0 and 1, and the second
    // those of 2, 3 and 4.
    const int64_t split = (segmentCount / 2) * segmentStride;

    SharedWork shared (output);
    WorkerPlan plan;
    plan.sources = sources;
    plan.shiftedLength = shiftedLength;
    plan.increment = increment;
    plan.shifted = { padded.row (0).data() + offset, padded.row (1).data() + offset };
    plan.weights = &weights;

    auto runWorker = [&] (int index) {
        auto workerPlan = plan;
        workerPlan.firstStart = index == 0 ? 0 : split;
        workerPlan.endStart = index == 0 ? split : shiftedLength;
        // An exception that left a thread's function would end the process, so it is kept and
        // rethrown by the calling thread.
        try
        {
            processSegments (workerPlan, model, shared, progress, shouldAbort);
        }
        catch (...)
        {
            shared.fail (std::current_exception());
        }
    };

    {
        std::thread first (runWorker, 0);
        // Starting the second thread can itself fail. The first must still be joined, as
        // destroying a joinable thread ends the process; fail also tells it to stop early.
        try
        {
            std::thread second (runWorker, 1);
            first.join();
            second.join();
        }
        catch (...)
        {
            shared.fail (std::current_exception());
            first.join();
        }
    }
    // Both threads have ended, so this can be read without the mutex.
    if (shared.failure != nullptr)
        std::rethrow_exception (shared.failure);

    // The workers' pointers into this signal are no longer used, so its memory is given back
    // before the results are finished.
    padded.resize (2, 0);

    std::vector<float> weightSum ((size_t) shiftedLength, 0.0f);
    // Must step through the same starts and lengths as the workers. Where weights of 0.25 and 0.75
    // overlap the sum is 1, and the output there is a weighted mean of the two estimates.
    for (int64_t start = 0; start < shiftedLength; start += segmentStride)
    {
        const auto length = std::min<int64_t> (segmentLength, shiftedLength - start);
        for (int64_t t = 0; t < length; ++t)
            weightSum[(size_t) (start + t)] += weights[(size_t) t];
    }

    // Normalised, de-normalised and cut to the song in place: each row moves to a lower index
    // than it is read from, so nothing is overwritten before it is read.
    const int64_t resultStart = maximumShift - offset;
    for (int64_t row = 0; row < (int64_t) sources * 2; ++row)
    {
        const float* from = output.data() + row * shiftedLength + resultStart;
        const float* sums = weightSum.data() + resultStart;
        float* to = output.data() + row * n;
        for (int64_t t = 0; t < n; ++t)
            to[t] = from[t] / sums[t] * deviationF + meanF;
    }
    // The rows now lie end to end, n samples each, and only leftovers follow them.
    output.resize ((size_t) sources * 2 * (size_t) n);

    demucs_sources result;
    result.sources = sources;
    result.length = n;
    result.values = std::move (output);
    return result;
}
} // namespace kelvo::mir::detail
