// Waveform thumbnail reduction: frames reduced per second, with and without the band split.
// The thumbnail cache's thread is stopped and the loader's slices are run here, so the time
// is the reduction alone (no 20 ms pauses between chunks).
#include "engine/audio/FormatManager.h"
#include "engine/audio/WaveformThumbnail.h"
#include "engine/testing/AudioFileFixtures.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
using kelvo::audio::WaveformThumbnail;
namespace fixtures = kelvo::testing::audiofixtures;

constexpr int fileFrames = 30 * 44100;

/** Serves a buffer made once, so that no decoding is timed. */
class BufferReader final : public juce::AudioFormatReader
{
public:
    explicit BufferReader (const juce::AudioBuffer<float>& source) : juce::AudioFormatReader (nullptr, "buffer"), data (source)
    {
        sampleRate = 44100.0;
        numChannels = (unsigned int) data.getNumChannels();
        lengthInSamples = data.getNumSamples();
        bitsPerSample = 32;
        usesFloatingPointData = true;
    }

    bool readSamples (int* const* dest, int numDest, int offset, juce::int64 start, int count) override
    {
        for (int c = 0; c < numDest; ++c)
            if (dest[c] != nullptr)
                juce::FloatVectorOperations::copy (reinterpret_cast<float*> (dest[c]) + offset,
                                                   data.getReadPointer (c % data.getNumChannels(), (int) start), count);
        return true;
    }

private:
    const juce::AudioBuffer<float>& data;
};

void reduce (benchmark::State& state, bool multiband)
{
    static const auto music = fixtures::render (fixtures::noise (4), 2, fileFrames);
    kelvo::audio::FormatManager formats;
    juce::AudioThumbnailCache cache (1);
    cache.getTimeSliceThread().stopThread (1000);

    for (auto _ : state)
    {
        WaveformThumbnail thumbnail (formats, cache, multiband);
        thumbnail.setReader (new BufferReader (music), 1);
        auto* loader = cache.getTimeSliceThread().getClient (0);
        while (loader->useTimeSlice() >= 0)
        {
        }
        benchmark::DoNotOptimize (thumbnail.getNumPointsFinished());
    }
    state.SetItemsProcessed (state.iterations() * fileFrames);
}

void reduceMinMax (benchmark::State& state) { reduce (state, false); }
void reduceWithBands (benchmark::State& state) { reduce (state, true); }
BENCHMARK (reduceMinMax)->Unit (benchmark::kMillisecond);
BENCHMARK (reduceWithBands)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
