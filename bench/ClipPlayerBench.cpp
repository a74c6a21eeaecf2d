// Time per rendered block of the clip player and per capture of the beat transport.
#include "engine/audio/ClipPlayer.h"
#include "engine/core/PlayheadTransport.h"
#include "engine/testing/ClipPlayerFixtures.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
using namespace kelvo;
namespace fixtures = testing::audiofixtures;

constexpr int blockSize = 512;

/** A stereo clip of a minute of noise at 44.1 kHz, rendered free-running at 1.25× speed. */
struct ClipBench
{
    // The flag picks one of two exclusive paths: stretching with a pitch offset of 2, or
    // resampling with no offset. Speed and source are the same for both, so their times can be
    // compared.
    explicit ClipBench (bool timeStretch)
    {
        cache = fixture.writeWav ("bench.wav", fixtures::noise (1), 44100.0, 2, 60 * 44100);
        clip = testing::ClipPlayerFixture::makeClip (cache, { 0.0, 60.0 });
        clip->setPitchOffset (timeStretch ? 2.0f : 0.0f);
        player.resampleToTempo = ! timeStretch;
        player.timeStretch = timeStretch;
        player.fixedSpeedRatio = 1.25;
        player.assignClip (clip.get());
        player.playing = true;
    }

    void renderBlock()
    {
        juce::dsp::AudioBlock<float> block (out);
        player.process (block);
        // Going back to the start after 50 s keeps playback clear of the clip's end at 60 s, so no
        // block is cheap silence. At 1.25× a block advances about 640 source samples, so this
        // happens roughly every 3450 blocks.
        if (player.getReadPosition() > 50 * 44100.0)
            player.seekTo (0.0);
        benchmark::DoNotOptimize (out.getReadPointer (0));
    }

    // Members are destroyed in reverse order: the player goes before the clip it was given as a
    // raw pointer, and JUCE's initialiser, declared first, outlasts them all.
    juce::ScopedJuceInitialiser_GUI juce;
    testing::ClipPlayerFixture fixture;
    std::shared_ptr<audio::FileCache> cache;
    std::unique_ptr<audio::Clip> clip;
    audio::ClipPlayer player;
    juce::AudioBuffer<float> out { 2, blockSize };
};

void BM_ClipPlayerResample (benchmark::State& state)
{
    ClipBench bench (false);
    for (auto _ : state)
        bench.renderBlock();
}
BENCHMARK (BM_ClipPlayerResample);

void BM_ClipPlayerStretch (benchmark::State& state)
{
    ClipBench bench (true);
    for (auto _ : state)
        bench.renderBlock();
}
BENCHMARK (BM_ClipPlayerStretch);

void BM_TransportCapture (benchmark::State& state)
{
    using units::Beats;
    playhead::BeatTransport transport;
    transport.setPlayCue (Beats { 0.0 });
    // A stop cue this far away is not reached during the run, so every capture is of a playing
    // transport.
    transport.setStopCue (Beats { 1.0e9 });
    // One 512-sample block at 44.1 kHz and 120 BPM: two beats a second make 22050 samples a beat,
    // so about 0.0232 beats.
    const Beats step { 512.0 / 22050.0 };
    playhead::Interval<Beats> input { Beats {}, step, true };
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (transport.capturePosition (input));
        transport.advance();
        // The next interval begins exactly where this one ended, so the transport sees continuous
        // playback without a jump.
        input = { input.end, input.end + step, true };
    }
}
BENCHMARK (BM_TransportCapture);
} // namespace

BENCHMARK_MAIN();
