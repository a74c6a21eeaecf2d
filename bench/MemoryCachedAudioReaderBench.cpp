// The memory-cached reader: what a 512-frame read costs the audio thread once the file is
// decoded, and what decoding one block costs the caching thread.
#include "engine/audio/FormatManager.h"
#include "engine/audio/MemoryCachedAudioReader.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/TempFolder.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
using kelvo::audio::MemoryCachedAudioReader;
namespace fixtures = kelvo::testing::audiofixtures;

constexpr int fileFrames = 20 * MemoryCachedAudioReader::blockSize;

/** A FLAC file of noise and a reader over it whose caching thread is never started: the
    benchmark runs the slices itself. */
struct Fixture
{
    kelvo::testing::TempFolder folder;
    kelvo::audio::FormatManager formats;
    juce::TimeSliceThread thread { "bench caching thread" };
    std::unique_ptr<MemoryCachedAudioReader> reader;

    Fixture()
    {
        const auto file = folder.file ("bench.flac");
        fixtures::writeWithJuce (file, fixtures::noise (1), 44100.0, 2, fileFrames, 16);
        reader = std::make_unique<MemoryCachedAudioReader> (
            std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file)), thread);
    }

    void decodeAll()
    {
        reader->setWantedRange ({ 0, fileFrames });
        while (reader->useTimeSlice() == 1)
        {
        }
    }
};

void cachedRead512 (benchmark::State& state)
{
    Fixture fixture;
    fixture.decodeAll();
    juce::AudioBuffer<float> buffer (2, 512);
    juce::int64 position = 0;
    for (auto _ : state)
    {
        fixture.reader->readCached (buffer.getArrayOfWritePointers(), 2, 0, position, 512, 0);
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
        position = (position + 512) % (fileFrames - 512);
    }
    state.SetItemsProcessed (state.iterations() * 512);
}
BENCHMARK (cachedRead512);

void decodeOneBlockPerSlice (benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state)
    {
        state.PauseTiming();
        fixture.reader->setWantedRange ({});
        fixture.reader->useTimeSlice(); // releases the block
        fixture.reader->setWantedRange ({ 0, MemoryCachedAudioReader::blockSize });
        state.ResumeTiming();
        benchmark::DoNotOptimize (fixture.reader->useTimeSlice());
    }
    state.SetItemsProcessed (state.iterations() * MemoryCachedAudioReader::blockSize);
}
BENCHMARK (decodeOneBlockPerSlice);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
