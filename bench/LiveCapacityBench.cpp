// How many time-stretched stereo clips the device mix player plays at once within its deadline:
// 1, 2, 4 and 8 clips, each of its own music-like song at a tempo other than the mix's, rendered
// at 512 frames with the blocks paced at the device period (the loader and the priming thread
// run between them as they would), by the device thread alone (`threads:1`) or with its layers
// on render workers beside it (`threads:2`, 4, 8: the device thread and 1, 3, 7 workers). Each
// reports p50, p99 and p100 of a block's time as a share of the 11.6 ms deadline.
//
// `window:0` stretches with the stretcher's full analysis (the export's, and the device's
// before), `window:1` with its short window (the device's now). In the same run, the bare
// Rubber Band streams with the same options over the same signal at the same ratios, one after
// another on one thread, as the baseline.
// Run by hand, pinned to as many cores as threads are asked for; nothing here asserts a time.

#include "engine/mix/Clip.h"
#include "engine/playback/Player.h"
#include "engine/testing/MixPlayerFixtures.h"
#include "engine/testing/MusicLikeSignal.h"

#include <benchmark/benchmark.h>
#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace fx = kelvo::testing;

namespace
{
using Clock = std::chrono::steady_clock;

constexpr double rate = 44100.0;
constexpr int blockSize = 512;
constexpr double deadlineMs = 1000.0 * blockSize / rate;
constexpr auto period = std::chrono::nanoseconds (static_cast<long long> (1.0e9 * blockSize / rate));
constexpr double mixBpm = 120.0;
constexpr double songBpms[] = { 126.0, 114.0, 123.0, 117.0, 128.0, 112.0, 125.0, 116.0 };
constexpr double mixSeconds = 40.0;
constexpr int warmUpBlocks = 200;
constexpr int measuredBlocks = 1000;

double msSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

/** p50, p99 and p100 of the times, as shares of the deadline. */
void report (benchmark::State& state, std::vector<double> times)
{
    std::sort (times.begin(), times.end());
    const auto at = [&times] (double q) { return times[std::min (times.size() - 1, static_cast<size_t> (q * static_cast<double> (times.size())))]; };
    state.counters["p50"] = at (0.5) / deadlineMs;
    state.counters["p99"] = at (0.99) / deadlineMs;
    state.counters["p100"] = times.back() / deadlineMs;
}

/** The device player's blocks over `clips` stretched clips, paced at the device period. */
void livePlayer (benchmark::State& state)
{
    const auto clips = static_cast<int> (state.range (0));
    const auto threads = static_cast<int> (state.range (1));
    const auto shortWindow = state.range (2) != 0;

    fx::MixPlayerFixture f;
    f.mix->numLanes.setValue (4, nullptr);
    const auto beats = mixSeconds * mixBpm / 60.0;
    for (int i = 0; i < clips; ++i)
    {
        fx::MixSongSpec spec;
        spec.name = "song" + juce::String (i);
        spec.bpm = songBpms[i];
        spec.seconds = mixSeconds * mixBpm / spec.bpm + 4.0;
        spec.musicLike = i;
        const auto song = f.makeSong (spec);
        f.addClip (*song, fx::beatRange (0.0, beats), i % 4, juce::Range<double> { 0.0, beats * 60.0 / spec.bpm })
            .masterTempoOn.setValue (true, nullptr);
    }

    kelvo::mix::Player player { false };
    player.getSequencePlayer().setRenderWorkers (threads - 1);
    player.getSequencePlayer().setShortStretchWindow (shortWindow);
    fx::preparePlayer (player, blockSize);
    player.assignMix (f.mix.get());
    player.setAutoStop (false);
    player.play();

    juce::AudioBuffer<float> buffer (2, blockSize);
    std::vector<double> times;
    times.reserve (measuredBlocks);
    int silentBlocks = 0;

    for (auto _ : state)
    {
        auto next = Clock::now();
        for (int b = 0; b < warmUpBlocks + measuredBlocks; ++b)
        {
            std::this_thread::sleep_until (next);
            next += period;

            juce::dsp::AudioBlock<float> block (buffer);
            const auto start = Clock::now();
            player.process (block);
            const auto took = msSince (start);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));

            if (b >= warmUpBlocks)
            {
                times.push_back (took);
                silentBlocks += buffer.getMagnitude (0, blockSize) == 0.0f ? 1 : 0;
            }
        }
    }

    player.assignMix (nullptr);
    report (state, times);
    const auto share = player.getSequencePlayer().getWorkerShare();
    state.counters["onDevice"] = share.onWorkers + share.onRenderThread > 0
                                     ? static_cast<double> (share.onRenderThread) / static_cast<double> (share.onWorkers + share.onRenderThread)
                                     : 1.0;
    if (silentBlocks > 0)
        state.SkipWithError ("the clips were not heard in every measured block");
}

/** The bare Rubber Band streams of the clips above: same options, signal and ratios, fed as
    the stretcher asks and drained 512 frames a block, one after another on this thread. */
void bareRubberBand (benchmark::State& state)
{
    using Engine = RubberBand::RubberBandStretcher;
    const auto clips = static_cast<int> (state.range (0));
    // The device's stretcher: its pitch may move at any moment.
    auto options = Engine::OptionProcessRealTime | Engine::OptionEngineFiner | Engine::OptionPitchHighConsistency
                   | Engine::OptionChannelsTogether | Engine::OptionThreadingNever;
    if (state.range (2) != 0)
        options |= Engine::OptionWindowShort;

    struct Stream
    {
        juce::AudioBuffer<float> source;
        std::unique_ptr<Engine> engine;
        int position = 0;
    };
    std::vector<Stream> streams;
    for (int i = 0; i < clips; ++i)
    {
        const auto frames = static_cast<int> ((mixSeconds * mixBpm / songBpms[i] + 4.0) * rate);
        juce::AudioBuffer<float> source (2, frames);
        const auto signal = fx::musicLike (songBpms[i], i);
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < frames; ++s)
                source.setSample (c, s, signal (c, s));

        auto engine = std::make_unique<Engine> (static_cast<size_t> (rate), 2, options, mixBpm / songBpms[i], 1.0);
        engine->setMaxProcessSize (1024);
        streams.push_back ({ std::move (source), std::move (engine), 0 });
    }

    juce::AudioBuffer<float> out (2, blockSize);
    std::vector<double> times;
    const float* in[2] {};

    for (auto _ : state)
    {
        auto next = Clock::now();
        for (int b = 0; b < warmUpBlocks + measuredBlocks; ++b)
        {
            std::this_thread::sleep_until (next);
            next += period;

            const auto start = Clock::now();
            for (auto& stream : streams)
            {
                while (stream.engine->available() < blockSize)
                {
                    const auto n = std::min<int> (1024, static_cast<int> (std::max<size_t> (1, stream.engine->getSamplesRequired())));
                    if (stream.position + n > stream.source.getNumSamples())
                        stream.position = 0;
                    for (int c = 0; c < 2; ++c)
                        in[c] = stream.source.getReadPointer (c, stream.position);
                    stream.engine->process (in, static_cast<size_t> (n), false);
                    stream.position += n;
                }
                stream.engine->retrieve (out.getArrayOfWritePointers(), blockSize);
                benchmark::DoNotOptimize (out.getReadPointer (0));
            }
            if (b >= warmUpBlocks)
                times.push_back (msSince (start));
        }
    }
    report (state, times);
}

void clipsAndThreads (benchmark::internal::Benchmark* bench)
{
    for (const int window : { 0, 1 })
        for (const int clips : { 1, 2, 4, 8 })
            for (const int threads : { 1, 2, 4, 8 })
                bench->Args ({ clips, threads, window });
}

void clipsAlone (benchmark::internal::Benchmark* bench)
{
    for (const int window : { 0, 1 })
        for (const int clips : { 1, 2, 4, 8 })
            bench->Args ({ clips, 1, window });
}
} // namespace

BENCHMARK (bareRubberBand)->ArgNames ({ "clips", "threads", "window" })->Apply (clipsAlone)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (livePlayer)->ArgNames ({ "clips", "threads", "window" })->Apply (clipsAndThreads)->Iterations (1)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
