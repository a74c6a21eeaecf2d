// Stem separation around the network, with an instant stand-in for it: one segment's
// transforms (two forward STFTs and the eight inverse ones of four stereo sources) on one
// core, the two-worker driver over five minutes of audio, and a whole separation of fifteen
// minutes into discarded stem files for its peak memory. Run by hand; nothing here asserts a
// time or a size.
#include "engine/core/Log.h"
#include "engine/mir/StemSeparation.h"
#include "engine/mir/detail/demucs_model.h"
#include "engine/mir/tests/FakeStemInference.h"
#include "engine/testing/TempFolder.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <string>

namespace
{
using namespace kelvo;
using namespace kelvo::mir;

constexpr double sampleRate = 44100.0;

detail::StereoSignal noise (int64_t length)
{
    std::mt19937 random (9);
    std::uniform_real_distribution<float> sample (-0.5f, 0.5f);
    detail::StereoSignal signal (2, length);
    for (int64_t t = 0; t < length; ++t)
        for (int c = 0; c < 2; ++c)
            signal (c, t) = sample (random);
    return signal;
}

/** The network stand-in, installed with a readable model file for as long as it lives. */
struct InstantNetwork
{
    InstantNetwork()
    {
        backend.estimate = kelvo::testing::FakeStemBackend::Estimate::silence;
        model.replaceWithText ("stands in for a network");
    }

    kelvo::testing::TempFolder folder;
    juce::File model = folder.file ("htdemucs.ort");
    kelvo::testing::FakeStemBackend backend;
    ScopedStemInferenceBackend installed { &backend };
    // Keeps the per-segment lines out of the report.
    core::ScopedLogCapture quiet { [] (core::ScopedLogCapture::Kind, const juce::String&) {} };
};

void segmentTransforms (benchmark::State& state)
{
    const auto segment = noise (detail::paddedSegmentLength);
    detail::stft_buffers buffers;

    for (auto _ : state)
    {
        auto forward = detail::makeStemFft();
        for (int c = 0; c < 2; ++c)
            detail::stft_inner (buffers, forward, segment.row (c).data());
        for (int source = 0; source < 4; ++source)
        {
            auto inverse = detail::makeStemFft();
            for (int c = 0; c < 2; ++c)
                detail::istft_inner (buffers, inverse);
        }
        benchmark::DoNotOptimize (buffers.output.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK (segmentTransforms)->Unit (benchmark::kMillisecond);

void driverOverFiveMinutes (benchmark::State& state)
{
    constexpr double seconds = 300.0;
    InstantNetwork network;
    const auto audio = noise ((int64_t) (seconds * sampleRate));
    StemSessionOptions options;
    auto model = detail::load_model_internal (network.model, options);

    for (auto _ : state)
    {
        auto result = detail::demucs_inference_parallel (model, audio, {}, {});
        benchmark::DoNotOptimize (result.values.data());
    }
    // Seconds of audio per second: the multiple of real time.
    state.counters["realtime"] = benchmark::Counter (seconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK (driverOverFiveMinutes)->Unit (benchmark::kMillisecond)->UseRealTime();

/** Takes every byte and forgets it, but seeks like a file so that the WAV header can be updated. */
class DiscardingStream final : public juce::OutputStream
{
public:
    bool write (const void*, size_t numBytes) override
    {
        position += (juce::int64) numBytes;
        return true;
    }
    void flush() override {}
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override
    {
        position = newPosition;
        return true;
    }

private:
    juce::int64 position = 0;
};

double peakResidentGiB()
{
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmHWM:", 0) == 0)
            return std::stod (line.substr (6)) / (1024.0 * 1024.0);
    return 0.0;
}

void separationPeakMemoryOfFifteenMinutes (benchmark::State& state)
{
    constexpr int seconds = 900;
    InstantNetwork network;
    LoadedAudioFileBuffer audio;
    audio.sampleRate = sampleRate;
    audio.buffer.setSize (2, seconds * (int) sampleRate);
    {
        const auto samples = noise (audio.buffer.getNumSamples());
        for (int c = 0; c < 2; ++c)
            std::copy_n (samples.row (c).data(), samples.cols(), audio.buffer.getWritePointer (c));
    }

    double peak = 0.0;
    for (auto _ : state)
    {
        // The peak from here on: the song in memory and everything the run adds to it.
        std::ofstream ("/proc/self/clear_refs") << "5";
        StemSeparation separation (network.model, [] (const juce::File&) { return std::make_unique<DiscardingStream>(); });
        benchmark::DoNotOptimize (separation.runSeparation (audio, network.folder.file ("stems"), "Song", {}, {}));
        peak = std::max (peak, peakResidentGiB());
    }
    state.counters["peakGiB"] = peak;
}
BENCHMARK (separationPeakMemoryOfFifteenMinutes)->Unit (benchmark::kSecond)->Iterations (1)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
