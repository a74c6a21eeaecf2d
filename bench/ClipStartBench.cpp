// The device's cost of clip starts and seeks with time-stretched clips, and how many stretched
// clips one core plays in real time, measured in the same process as its bounds:
//  - four stretched stereo clips starting in one block, and a seek with four playing: the
//    longest device block of each of 200 trials (its p100), against the 512-frame deadline,
//    with the stretchers primed by the loader thread and, as the baseline, in the block. The
//    blocks come at the device's period, so the loader has the lead it has on a device; every
//    clip must sound from its start block (the bench fails otherwise), and a seek's longest
//    silence in a clip (`seek_gap_ms`) and the time until the clip plays the new position
//    (`seek_latency_ms`) are reported;
//  - stretched stereo clips per core at 512 frames with p99 under half the deadline, next to
//    the bare Rubber Band stream over the same signal, with the full and the short window.
// The clips are configured as the device's are (short window). Run by hand; nothing here
// asserts a time.

#include "engine/audio/ClipPlayer.h"
#include "engine/testing/ClipPlayerFixtures.h"
#include "engine/testing/MusicLikeSignal.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>
#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
using namespace kelvo;
namespace fixtures = testing::audiofixtures;
using units::Beats;
using units::Tempo;

constexpr double rate = 44100.0;
constexpr int blockSize = 512;
constexpr double deadlineMs = 1000.0 * blockSize / rate;
constexpr double mixBpm = 120.0;
constexpr double songBpms[] = { 126.0, 114.0, 123.0, 117.0 };
constexpr int trials = 200;

using Clock = std::chrono::steady_clock;

double msSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

using kelvo::testing::musicLike;

/** Four stretched stereo clips following one beat interval at the mix's tempo, as a device's
    mix lanes play them. */
struct FourClips
{
    explicit FourClips (bool primeOffThread)
    {
        for (int i = 0; i < 4; ++i)
        {
            caches.push_back (fixture.writeWav ("song" + juce::String (i) + ".wav", musicLike (songBpms[i], i), rate, 2,
                                                80 * (int) rate));
            clips.push_back (testing::ClipPlayerFixture::makeClip (caches.back(), { 0.0, 80.0 }, Tempo { songBpms[i] }));

            auto player = std::make_unique<audio::ClipPlayer>();
            player->primeStretcherOffThread = primeOffThread;
            player->shortStretchWindow = true;
            player->timeStretch = true;
            player->resampleToTempo = true;
            player->fadeEdges = true;
            player->syncTempo = Tempo { mixBpm };
            player->fadeInLength = Beats { 0.01 * mixBpm / 60.0 };
            player->playCue = Beats { 16.0 };
            player->stopCue = Beats { 150.0 };
            player->setSyncSource (&interval);
            player->assignClip (clips.back().get());
            players.push_back (std::move (player));
        }
    }

    /** One device block of all four players, each into its own buffer; returns its time in ms. */
    double renderBlock()
    {
        const auto start = Clock::now();
        for (size_t i = 0; i < players.size(); ++i)
        {
            juce::dsp::AudioBlock<float> block (outs[i]);
            players[i]->process (block);
        }
        const auto ms = msSince (start);
        benchmark::DoNotOptimize (outs[0].getReadPointer (0));
        interval = { interval.end, interval.end + step, true };
        return ms;
    }

    void jumpTo (Beats beat) { interval = { beat, beat + step, true }; }

    /** Device blocks keep their pace: the next starts a device period after the last, and the
        loader runs between them as it would. */
    void waitForNextBlock()
    {
        nextBlock = std::max (nextBlock + period, Clock::now());
        std::this_thread::sleep_until (nextBlock);
    }

    /** Whether a clip's last block holds sound from its sample `from` on. */
    bool sounds (size_t clip, int from) const { return outs[clip].getMagnitude (from, blockSize - from) > 1.0e-3f; }

    juce::ScopedJuceInitialiser_GUI juce;
    testing::ClipPlayerFixture fixture;
    std::vector<std::shared_ptr<audio::FileCache>> caches;
    std::vector<std::unique_ptr<audio::Clip>> clips;
    std::vector<std::unique_ptr<audio::ClipPlayer>> players;
    const Beats step { mixBpm / 60.0 / rate * blockSize };
    playhead::Interval<Beats> interval { Beats {}, step, false };
    std::array<juce::AudioBuffer<float>, 4> outs { { { 2, blockSize }, { 2, blockSize }, { 2, blockSize }, { 2, blockSize } } };
    static constexpr auto period = std::chrono::nanoseconds ((long long) (1.0e9 * blockSize / rate));
    Clock::time_point nextBlock = Clock::now();
};

void report (benchmark::State& state, std::vector<double>& worst)
{
    std::sort (worst.begin(), worst.end());
    state.counters["p100_ms"] = worst.back();
    state.counters["p50_ms"] = worst[worst.size() / 2];
    state.counters["p100_of_deadline"] = worst.back() / deadlineMs;
}

void BM_FourStretchedClipsStart (benchmark::State& state)
{
    FourClips rig (state.range (0) != 0);
    std::vector<double> worst;
    int silentStarts = 0;
    for (auto _ : state)
    {
        for (int trial = 0; trial < trials; ++trial)
        {
            // Each lane loads its clip twelve blocks ahead of the play cue (on the owner's
            // thread, untimed), as a mix's loader does; block 12 starts at the cue.
            rig.jumpTo (Beats { 16.0 } - rig.step * 12.0);
            for (size_t i = 0; i < rig.players.size(); ++i)
                rig.players[i]->assignClip (rig.clips[i].get());
            double longest = 0.0;
            for (int b = 0; b < 20; ++b)
            {
                longest = std::max (longest, rig.renderBlock());
                if (b == 12)
                    for (size_t i = 0; i < rig.players.size(); ++i)
                        silentStarts += rig.sounds (i, 0) ? 0 : 1;
                rig.waitForNextBlock();
            }
            worst.push_back (longest);
        }
    }
    report (state, worst);
    state.counters["silent_starts"] = silentStarts;
    if (silentStarts > 0)
        state.SkipWithError ("a clip was silent in its start block");
}
BENCHMARK (BM_FourStretchedClipsStart)->Arg (1)->Arg (0)->ArgName ("loader")->Iterations (1)->Unit (benchmark::kMillisecond);

void BM_SeekWithFourStretchedClipsPlaying (benchmark::State& state)
{
    FourClips rig (state.range (0) != 0);
    juce::Random random (7);
    rig.jumpTo (Beats { 20.0 });
    for (int b = 0; b < 40; ++b)
    {
        rig.renderBlock();
        rig.waitForNextBlock();
    }

    std::vector<double> worst;
    double longestGap = 0.0, longestLatency = 0.0;
    for (auto _ : state)
    {
        for (int trial = 0; trial < trials; ++trial)
        {
            rig.jumpTo (Beats { 20.0 + random.nextDouble() * 100.0 });
            double longest = 0.0;
            // Per clip: the silent run going on, the longest one, and when it played the
            // new position (every block once it no longer waits for its stretcher).
            std::array<int, 4> silentRun {}, gap {}, latency { -1, -1, -1, -1 };
            for (int b = 0; b < 24; ++b)
            {
                longest = std::max (longest, rig.renderBlock());
                for (size_t i = 0; i < rig.players.size(); ++i)
                {
                    for (int s = 0; s < blockSize; ++s)
                    {
                        const auto quiet = std::abs (rig.outs[i].getSample (0, s)) < 1.0e-4f;
                        silentRun[i] = quiet ? silentRun[i] + 1 : 0;
                        gap[i] = std::max (gap[i], silentRun[i]);
                    }
                    if (latency[i] < 0 && ! rig.players[i]->isAwaitingStretcher())
                        latency[i] = (b + 1) * blockSize;
                }
                rig.waitForNextBlock();
            }
            worst.push_back (longest);
            for (size_t i = 0; i < rig.players.size(); ++i)
            {
                longestGap = std::max (longestGap, 1000.0 * gap[i] / rate);
                longestLatency = std::max (longestLatency, 1000.0 * (latency[i] < 0 ? 24 * blockSize : latency[i]) / rate);
            }
        }
    }
    report (state, worst);
    state.counters["seek_gap_ms"] = longestGap;
    state.counters["seek_latency_ms"] = longestLatency;
}
BENCHMARK (BM_SeekWithFourStretchedClipsPlaying)->Arg (1)->Arg (0)->ArgName ("loader")->Iterations (1)->Unit (benchmark::kMillisecond);

/** The same four clips playing on with neither start nor seek: what their stretchers cost
    the device anyway, the floor for the two above. */
void BM_FourStretchedClipsPlayingOn (benchmark::State& state)
{
    FourClips rig (true);
    rig.jumpTo (Beats { 20.0 });
    for (int b = 0; b < 40; ++b)
    {
        rig.renderBlock();
        rig.waitForNextBlock();
    }

    std::vector<double> worst;
    for (auto _ : state)
    {
        for (int trial = 0; trial < trials; ++trial)
        {
            double longest = 0.0;
            for (int b = 0; b < 24; ++b)
            {
                longest = std::max (longest, rig.renderBlock());
                rig.waitForNextBlock();
            }
            worst.push_back (longest);
        }
    }
    report (state, worst);
}
BENCHMARK (BM_FourStretchedClipsPlayingOn)->Iterations (1)->Unit (benchmark::kMillisecond);

//==============================================================================
constexpr int capacityStreams = 8;
constexpr int capacityBlocks = 1500;
constexpr double capacitySpeed = 126.0 / 120.0;

double p99 (std::vector<double>& times)
{
    std::sort (times.begin(), times.end());
    return times[(size_t) ((double) times.size() * 0.99)];
}

void reportCapacity (benchmark::State& state, std::vector<double>& times)
{
    const auto p = p99 (times);
    state.counters["p99_block_ms"] = p;
    state.counters["clips_per_core"] = 0.5 * deadlineMs / p;
}

/** Stretched stereo clips at 512 frames: each block's time per clip, its p99. */
void BM_StretchedClipsPerCore (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    testing::ClipPlayerFixture fixture;
    auto cache = fixture.writeWav ("song.wav", musicLike (songBpms[0], 0), rate, 2, 120 * (int) rate);
    std::vector<std::unique_ptr<audio::Clip>> clips;
    std::vector<std::unique_ptr<audio::ClipPlayer>> players;
    for (int i = 0; i < capacityStreams; ++i)
    {
        clips.push_back (testing::ClipPlayerFixture::makeClip (cache, { 0.0, 120.0 }));
        auto player = std::make_unique<audio::ClipPlayer>();
        player->timeStretch = true;
        player->shortStretchWindow = state.range (0) != 0;
        player->fixedSpeedRatio = capacitySpeed;
        player->assignClip (clips.back().get());
        player->seekTo (10.0 * rate * i);
        player->playing = true;
        players.push_back (std::move (player));
    }

    juce::AudioBuffer<float> out (2, blockSize);
    std::vector<double> times;
    for (auto _ : state)
    {
        for (int b = 0; b < capacityBlocks; ++b)
            for (auto& player : players)
            {
                juce::dsp::AudioBlock<float> block (out);
                const auto start = Clock::now();
                player->process (block);
                if (b > 10)
                    times.push_back (msSince (start));
                benchmark::DoNotOptimize (out.getReadPointer (0));
            }
    }
    reportCapacity (state, times);
}
BENCHMARK (BM_StretchedClipsPerCore)->ArgName ("window")->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond);

/** The bare Rubber Band stream the clip player drives, fed the same signal at the same rate. */
void BM_BareRubberBandStreamsPerCore (benchmark::State& state)
{
    using Engine = RubberBand::RubberBandStretcher;
    // The options the clip player's stretcher uses, with the full or the short window.
    auto options = Engine::OptionProcessRealTime | Engine::OptionEngineFiner | Engine::OptionPitchHighConsistency
                   | Engine::OptionChannelsTogether | Engine::OptionThreadingNever;
    if (state.range (0) != 0)
        options |= Engine::OptionWindowShort;
    const auto source = fixtures::render (musicLike (songBpms[0], 0), 2, 120 * (int) rate);

    struct Stream
    {
        std::unique_ptr<Engine> engine;
        int position = 0;
    };
    std::vector<Stream> streams;
    for (int i = 0; i < capacityStreams; ++i)
    {
        Stream stream { std::make_unique<Engine> ((size_t) rate, 2, options, 1.0 / capacitySpeed, 1.0), (int) (10.0 * rate * i) };
        stream.engine->setMaxProcessSize (1024);
        streams.push_back (std::move (stream));
    }

    juce::AudioBuffer<float> out (2, blockSize);
    const float* in[2] {};
    std::vector<double> times;
    for (auto _ : state)
    {
        for (int b = 0; b < capacityBlocks; ++b)
            for (auto& stream : streams)
            {
                const auto start = Clock::now();
                while (stream.engine->available() < blockSize)
                {
                    const auto n = std::min<int> (1024, (int) std::max<size_t> (1, stream.engine->getSamplesRequired()));
                    if (stream.position + n > source.getNumSamples())
                        stream.position = 0;
                    for (int c = 0; c < 2; ++c)
                        in[c] = source.getReadPointer (c, stream.position);
                    stream.engine->process (in, (size_t) n, false);
                    stream.position += n;
                }
                stream.engine->retrieve (out.getArrayOfWritePointers(), blockSize);
                if (b > 10)
                    times.push_back (msSince (start));
                benchmark::DoNotOptimize (out.getReadPointer (0));
            }
    }
    reportCapacity (state, times);
}
BENCHMARK (BM_BareRubberBandStreamsPerCore)->ArgName ("window")->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
