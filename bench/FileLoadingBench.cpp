// The analysis' file loading: a five-minute 48 kHz stereo WAV file decoded whole and converted
// to 44.1 kHz in one block, with its mono mix, as one analysis job does before its stages.
#include "engine/audio/FormatManager.h"
#include "engine/library/AnnotationAnalysis.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/TempFolder.h"

#include <benchmark/benchmark.h>

namespace
{
namespace fixtures = kelvo::testing::audiofixtures;

struct Fixture
{
    kelvo::testing::TempFolder folder;
    kelvo::audio::FormatManager formats;
    juce::File file = folder.file ("five minutes.wav");

    Fixture() { fixtures::writeWithJuce (file, fixtures::noise (3), 48000.0, 2, 5 * 60 * 48000, 16); }
};

void BM_FileLoading48kStereoFiveMinutes (benchmark::State& state)
{
    static Fixture fixture;
    for (auto _ : state)
    {
        kelvo::musical::AnnotationAnalysis analysis (
            std::make_shared<kelvo::musical::AnnotatedAudioFile> (juce::URL (fixture.file)));
        const bool loaded = analysis.performFileLoading (fixture.formats);
        if (! loaded)
            state.SkipWithError ("the file did not load");
        benchmark::DoNotOptimize (analysis.loadedAudio->monoSamples.data());
    }
    state.counters["audio_seconds"] = 300.0;
}
BENCHMARK (BM_FileLoading48kStereoFiveMinutes)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace

BENCHMARK_MAIN();
