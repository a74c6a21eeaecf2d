// Export speed of a ten-minute mix, in multiples of real time: two overlapping clips over the
// whole mix, one resampled and one time-stretched, rendered and written to a 24-bit WAV file.

#include "engine/playback/AudioExporter.h"
#include "engine/testing/MixPlayerFixtures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace fx = kelvo::testing;

namespace
{
constexpr double mixSeconds = 600.0;

void exportTenMinutes (benchmark::State& state)
{
    fx::MixPlayerFixture f;
    const fx::TempFolder output;
    fx::MixSongSpec spec;
    spec.seconds = mixSeconds + 2.0;
    const auto song = f.makeSong (spec);
    const auto beats = mixSeconds * 2.0;   // 120 beats per minute
    f.addClip (*song, fx::beatRange (0.0, beats), 0);
    f.addClip (*song, fx::beatRange (1.0, beats - 1.0), 1, juce::Range<double> { 0.0, (beats - 2.0) * 0.5 })
        .masterTempoOn.setValue (true, nullptr);

    kelvo::mix::ExportThread exportThread;
    exportThread.startThread();
    kelvo::mix::AudioExporter exporter (*f.mix, exportThread);

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const auto path = exporter.beginExport ("Bench", output.path(), "wav", 24, 0);
        do
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        while (exporter.progress() >= 0.0f);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

        state.SetIterationTime (took.count());
        state.counters["xRealTime"] = (mixSeconds + 0.5) / took.count();
        if (! exporter.isFinished())
            state.SkipWithError ("the export did not finish");
        juce::File (path).deleteFile();
    }
}
} // namespace

BENCHMARK (exportTenMinutes)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);

BENCHMARK_MAIN();
