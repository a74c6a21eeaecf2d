// Export speed in multiples of real time, rendered and written to a 24-bit WAV file, with the
// figures that bound it measured in the same process:
//  - a two-lane mix of stereo music-like songs (noise bursts over a bass tone and a chord) at
//    tempos other than the mix's, with master tempo (both lanes time-stretched) and without
//    (both resampled);
//  - the bare Rubber Band streams the stretched export needs: two stereo streams over the same
//    signal at the same ratios, fed and drained directly, with nothing else around them;
//  - a four-lane stretched mix rendered by the export thread alone (0 workers) and with its
//    layers on a worker pool (7 workers, 8 threads in all).
// Run by hand; nothing here asserts a time.

#include "engine/mix/Clip.h"
#include "engine/playback/AudioExporter.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/MixPlayerFixtures.h"
#include "engine/testing/MusicLikeSignal.h"

#include <benchmark/benchmark.h>
#include <rubberband/RubberBandStretcher.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace fx = kelvo::testing;

namespace
{
constexpr double fileRate = 44100.0;
constexpr double mixBpm = 120.0;
constexpr double stretchedSeconds = 120.0;
constexpr double resampledSeconds = 600.0;
constexpr double songBpms[] = { 126.0, 114.0, 123.0, 117.0 };

using kelvo::testing::musicLike;

/** A stereo music-like library song of `seconds` at `bpm`, written as a 24-bit WAV file. */
std::shared_ptr<kelvo::musical::AnnotatedAudioFile> makeStereoSong (fx::MixPlayerFixture& f, const juce::String& name,
                                                                     double bpm, int variant, double seconds)
{
    fx::MixSongSpec spec;
    spec.name = name;
    spec.bpm = bpm;
    spec.seconds = seconds;
    spec.musicLike = variant;
    return f.makeSong (spec);
}

/** A mix of `lanes` clips, one per lane and each of its own song, over `mixSeconds`. */
void buildMix (fx::MixPlayerFixture& f, int lanes, double mixSeconds, bool masterTempo)
{
    const auto beats = mixSeconds * mixBpm / 60.0;
    for (int lane = 0; lane < lanes; ++lane)
    {
        const auto bpm = songBpms[lane];
        // Enough of the song for the clip at the mix's tempo, and a little more.
        const auto songSeconds = mixSeconds * mixBpm / bpm + 4.0;
        const auto song = makeStereoSong (f, "song" + juce::String (lane), bpm, lane, songSeconds);
        auto& clip = f.addClip (*song, fx::beatRange (0.0, beats), lane, juce::Range<double> { 0.0, beats * 60.0 / bpm });
        clip.masterTempoOn.setValue (masterTempo, nullptr);
    }
}

void runExports (benchmark::State& state, fx::MixPlayerFixture& f, double mixSeconds, int workers)
{
    const fx::TempFolder output;
    kelvo::mix::ExportThread exportThread;
    exportThread.startThread();
    kelvo::mix::AudioExporter exporter (*f.mix, exportThread);
    exporter.setRenderWorkers (workers);

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const auto path = exporter.beginExport ("Bench", output.path(), "wav", 24, 0);
        // Polled as a window polls it, about once a frame: waking every millisecond on the
        // export's core would take a few percent of it from the export being measured, while
        // 10 ms is under half a percent of the shortest export here.
        do
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        while (exporter.progress() >= 0.0f);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

        state.SetIterationTime (took.count());
        state.counters["xRealTime"] = mixSeconds / took.count();
        state.counters["writerFull"] = exporter.getPacing().foundWriterFull;
        if (! exporter.isFinished())
            state.SkipWithError ("the export did not finish");
        juce::File (path).deleteFile();
    }
}

void exportTwoLanesMasterTempo (benchmark::State& state)
{
    fx::MixPlayerFixture f;
    buildMix (f, 2, stretchedSeconds, true);
    runExports (state, f, stretchedSeconds, 0);
}

void exportTwoLanesResampled (benchmark::State& state)
{
    fx::MixPlayerFixture f;
    buildMix (f, 2, resampledSeconds, false);
    runExports (state, f, resampledSeconds, 0);
}

void exportFourLanesMasterTempo (benchmark::State& state)
{
    fx::MixPlayerFixture f;
    buildMix (f, 4, stretchedSeconds, true);
    runExports (state, f, stretchedSeconds, static_cast<int> (state.range (0)));
}

/** The two stereo streams of the stretched export, at the clips' ratios, over the same signal:
    the engine's options less what pitch 1 does not need, input as the stretcher asks for it,
    output taken as it comes. */
void bareRubberBandStreams (benchmark::State& state)
{
    using Engine = RubberBand::RubberBandStretcher;
    constexpr auto options = Engine::OptionProcessRealTime | Engine::OptionEngineFiner | Engine::OptionChannelsTogether
                             | Engine::OptionThreadingNever;
    const auto outputFrames = static_cast<size_t> (stretchedSeconds * fileRate);
    constexpr int maxInput = 8192;

    std::vector<juce::AudioBuffer<float>> sources;
    for (int lane = 0; lane < 2; ++lane)
    {
        const auto frames = static_cast<int> ((stretchedSeconds * mixBpm / songBpms[lane] + 4.0) * fileRate);
        const auto signal = musicLike (songBpms[lane], lane);
        juce::AudioBuffer<float> source (2, frames);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                source.setSample (c, i, signal (c, i));
        sources.push_back (std::move (source));
    }

    juce::AudioBuffer<float> output (2, maxInput);

    for (auto _ : state)
    {
        const auto began = std::chrono::steady_clock::now();
        for (int lane = 0; lane < 2; ++lane)
        {
            Engine stretcher (static_cast<size_t> (fileRate), 2, options, songBpms[lane] / mixBpm);
            const auto& source = sources[static_cast<size_t> (lane)];
            size_t read = 0, written = 0;

            while (written < outputFrames)
            {
                const auto wanted = std::min (std::max<size_t> (stretcher.getSamplesRequired(), 1), static_cast<size_t> (maxInput));
                const auto start = std::min (read, static_cast<size_t> (source.getNumSamples() - static_cast<int> (maxInput)));
                const float* from[] = { source.getReadPointer (0, static_cast<int> (start)),
                                        source.getReadPointer (1, static_cast<int> (start)) };
                stretcher.process (from, wanted, false);
                read += wanted;

                for (auto available = stretcher.available(); available > 0; available = stretcher.available())
                {
                    const auto got = stretcher.retrieve (output.getArrayOfWritePointers(),
                                                         std::min (static_cast<size_t> (available), static_cast<size_t> (maxInput)));
                    written += got;
                    benchmark::DoNotOptimize (output.getReadPointer (0)[0]);
                }
            }
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
        state.SetIterationTime (took.count());
        state.counters["xRealTime"] = stretchedSeconds / took.count();
    }
}
} // namespace

BENCHMARK (exportTwoLanesMasterTempo)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
BENCHMARK (bareRubberBandStreams)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
BENCHMARK (exportTwoLanesResampled)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
BENCHMARK (exportFourLanesMasterTempo)->ArgName ("workers")->Arg (0)->Arg (7)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);

BENCHMARK_MAIN();
