// Reading the text of a 10,000-song library (analysed songs with beat maps and 40 phrases
// each): the engine's JSON reader against juce::JSON::parse, from a string and from the file.
// Run by hand; nothing here asserts a time.
#include "engine/core/JsonReader.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/testing/TempFolder.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace kelvo::musical;

constexpr int numberOfSongs = 10000;
constexpr int phrasesPerSong = 40;

// The music files are only named here, never written. Each song's values derive from its index, so
// every run gives the same text apart from the folder's path.
juce::String libraryText (const juce::File& musicFolder)
{
    AudioFileLibrary library;
    for (int i = 0; i < numberOfSongs; ++i)
    {
        auto song = std::make_shared<AnnotatedAudioFile> (juce::URL (musicFolder.getChildFile ("Artist " + juce::String (i % 97) + "/Song " + juce::String (i) + ".mp3")));
        // Song 125 gets 95 BPM (90 + 5), a first offset of 0.25 s and a length of 185 s. The tempo
        // stays within 90 to 149.
        song->setBeatMap (BeatMap (kelvo::units::Tempo { 90.0 + i % 60 }, kelvo::units::Seconds { 0.01 * (i % 50) }, kelvo::units::Seconds { 180.0 + i % 120 }));
        // Both parts follow the index's parity, so 12 distinct keys come up, not 24: song 0 is
        // "1A", song 13 is "2B".
        song->setAnalysedKey (Key (std::to_string (1 + i % 12) + (i % 2 == 0 ? "A" : "B")));
        song->setLoudness (LoudnessSummary { -8.5f, -5.25f, -0.5f });

        PhraseSequence phrases;
        // The phrases adjoin without gaps: phrase 0 spans 0 to 4000, phrase 39 spans 156000 to
        // 160000.
        for (int p = 0; p < phrasesPerSong; ++p)
            phrases.push_back ({ "chorus", p * 4000, (p + 1) * 4000, PhraseType::chorus, EnergyClass::high, 2.5f });
        song->setPhrases (std::move (phrases));

        library.userFiles.push_back (std::move (song));
    }

    // Held until the return, so it covers the whole walk through the library in toJSON().
    const juce::ScopedLock hold (library.lock);
    return juce::JSON::toString (library.toJSON(), false, 15);
}

const juce::String& sharedLibraryText()
{
    // Built once, on the first call, which each benchmark makes before its timed loop. The folder
    // is declared first because the text's paths come from it.
    static const kelvo::testing::TempFolder folder;
    static const auto text = libraryText (folder.file ("music"));
    return text;
}

void juceParse (benchmark::State& state)
{
    const auto& text = sharedLibraryText();
    for (auto _ : state)
    {
        // Declared inside the loop so that each pass fills an empty tree; freeing that tree is
        // timed as well.
        juce::var root;
        benchmark::DoNotOptimize (juce::JSON::parse (text, root).wasOk());
    }
    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (text.getNumBytesAsUTF8()));
}
BENCHMARK (juceParse)->Unit (benchmark::kMillisecond);

void jsonReaderParse (benchmark::State& state)
{
    const auto& text = sharedLibraryText();
    for (auto _ : state)
    {
        juce::var root;
        benchmark::DoNotOptimize (kelvo::core::JsonReader::parse (text, root).wasOk());
    }
    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (text.getNumBytesAsUTF8()));
}
BENCHMARK (jsonReaderParse)->Unit (benchmark::kMillisecond);

void jsonReaderFile (benchmark::State& state)
{
    const kelvo::testing::TempFolder folder;
    const auto file = folder.file ("music_library.json");
    // Written before the loop, so the timing covers the file's reading and parsing but not its
    // creation.
    file.replaceWithText (sharedLibraryText());

    for (auto _ : state)
    {
        juce::var root;
        benchmark::DoNotOptimize (kelvo::core::JsonReader::parse (file, root).wasOk());
    }
    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * file.getSize());
}
BENCHMARK (jsonReaderFile)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
