// The song-level analyses on generated audio, timed per song: loudness of one minute of
// 44.1 kHz stereo; features and phrases of long songs. Run by hand (Release, one core);
// nothing here asserts a time.
#include "engine/mir/EnergyFeatures.h"
#include "engine/mir/KeyDetection.h"
#include "engine/mir/LoudnessAnalysis.h"
#include "engine/mir/Npy.h"
#include "engine/mir/PhraseSegmentation.h"
#include "engine/testing/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>

namespace
{
using namespace kelvo::mir;

constexpr int samplesPerMinute = 60 * 44100;

/** Noise under a click every half second on both channels, at 44.1 kHz. */
LoadedAudioFileBuffer oneMinuteOfStereo()
{
    std::mt19937 random (17);
    std::uniform_real_distribution<float> noise (-0.1f, 0.1f);
    LoadedAudioFileBuffer song;
    song.sampleRate = 44100.0;
    song.buffer.setSize (2, samplesPerMinute);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < samplesPerMinute; ++i)
            song.buffer.setSample (c, i, noise (random) + ((i % 22050) < 200 ? 0.8f * std::sin ((float) i * 0.3f) : 0.0f));

    return song;
}

void loudness (benchmark::State& state)
{
    const auto song = oneMinuteOfStereo();
    LoudnessAnalysis analysis;

    for (auto _ : state)
    {
        analysis.measure (song);
        benchmark::ClobberMemory();
    }

    // A label: the counters' number format does not show negative values.
    state.SetLabel ("maxSLUFS " + std::to_string (analysis.maxSLUFS) + ", maxMLUFS " + std::to_string (analysis.maxMLUFS));
}
BENCHMARK (loudness)->Unit (benchmark::kMillisecond);

/** Key detection of the same minute's mono mix, the detector built once; the templates are
    placeholders, which cost the same comparison as real ones. */
void key (benchmark::State& state)
{
    const auto song = oneMinuteOfStereo();
    std::vector<float> mono ((size_t) samplesPerMinute);
    for (int i = 0; i < samplesPerMinute; ++i)
        mono[(size_t) i] = 0.5f * (song.buffer.getSample (0, i) + song.buffer.getSample (1, i));

    const kelvo::testing::TempFolder folder;
    const npy::Array<double> templates { { 12, 72 }, std::vector<double> (12 * 72, 1.0) };
    npy::write (folder.file ("coefmaj.kvd"), templates);
    npy::write (folder.file ("coefmin.kvd"), templates);
    KeyDetection detector (folder.path());

    for (auto _ : state)
        benchmark::DoNotOptimize (detector.detectKey (mono));
}
BENCHMARK (key)->Unit (benchmark::kMillisecond);

/** Features and phrases of `seconds` of frames at 100 per second: a noise spectrogram of 512
    bins and 21 log bands of noise whose spread alternates every `changeEverySecs` (0: never,
    the search's worst case: every window grows to the song's end). */
void featuresAndPhrases (benchmark::State& state, int seconds, int changeEverySecs)
{
    const int frames = seconds * 100;
    std::mt19937 random (5);
    std::uniform_real_distribution<float> uniform (0.0f, 1.0f);
    Matrix spectrogram (frames, 512);
    for (Eigen::Index i = 0; i < spectrogram.size(); ++i)
        spectrogram.data()[i] = uniform (random);

    std::vector<std::vector<float>> bands (21, std::vector<float> ((size_t) frames));
    for (int t = 0; t < frames; ++t)
    {
        const bool wide = changeEverySecs > 0 && (t / (changeEverySecs * 100)) % 2 == 1;
        for (auto& band : bands)
            band[(size_t) t] = (wide ? 1.0f : 0.2f) * uniform (random);
    }

    size_t segments = 0;
    for (auto _ : state)
    {
        const auto features = computeEnergyNovelty (spectrogram);
        PhraseSegmentation segmentation (features.energyNovelty, bands, 100.0);
        segmentation.findBoundaries();
        segments = segmentation.computeSegments().size();
    }
    state.counters["segments"] = (double) segments;
}
BENCHMARK_CAPTURE (featuresAndPhrases, song900sWithoutChanges, 900, 0)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK_CAPTURE (featuresAndPhrases, song300sChangingEvery30s, 300, 30)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
