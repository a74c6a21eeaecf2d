// Saving and reading a large music library: 5000 analysed songs with beat maps and 40 phrases
// each. Run by hand; nothing here asserts a time.
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/MusicLibraryFile.h"
#include "engine/testing/TempFolder.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace kelvo::musical;

constexpr int numberOfSongs = 5000;
constexpr int phrasesPerSong = 40;

void fill (AudioFileLibrary& library, const juce::File& musicFolder)
{
    for (int i = 0; i < numberOfSongs; ++i)
    {
        auto song = std::make_shared<AnnotatedAudioFile> (juce::URL (musicFolder.getChildFile ("Artist " + juce::String (i % 97) + "/Song " + juce::String (i) + ".mp3")));
        song->setBeatMap (BeatMap (kelvo::units::Tempo { 90.0 + i % 60 }, kelvo::units::Seconds { 0.01 * (i % 50) }, kelvo::units::Seconds { 180.0 + i % 120 }));
        song->setAnalysedKey (Key (std::to_string (1 + i % 12) + (i % 2 == 0 ? "A" : "B")));
        song->setLoudness (LoudnessSummary { -8.5f, -5.25f, -0.5f });

        PhraseSequence phrases;
        for (int p = 0; p < phrasesPerSong; ++p)
            phrases.push_back ({ "chorus", p * 4000, (p + 1) * 4000, PhraseType::chorus, EnergyClass::high, 2.5f });
        song->setPhrases (std::move (phrases));

        library.userFiles.push_back (std::move (song));
    }
}

void saveLibrary (benchmark::State& state)
{
    kelvo::testing::TempFolder folder;
    AudioFileLibrary library;
    fill (library, folder.file ("music"));
    const auto target = folder.file ("state/music_library.json");

    for (auto _ : state)
    {
        const juce::ScopedLock hold (library.lock);
        benchmark::DoNotOptimize (writeMusicLibraryFile (target, library.toJSON()));
    }

    state.counters["bytes"] = static_cast<double> (target.getSize());
}
BENCHMARK (saveLibrary)->Unit (benchmark::kMillisecond);

void readLibrary (benchmark::State& state)
{
    kelvo::testing::TempFolder folder;
    AudioFileLibrary library;
    fill (library, folder.file ("music"));
    const auto target = folder.file ("state/music_library.json");
    writeMusicLibraryFile (target, library.toJSON());

    for (auto _ : state)
    {
        const auto contents = readMusicLibraryFile (target);
        std::vector<std::unique_ptr<AnnotatedAudioFile>> songs;
        songs.reserve (numberOfSongs);
        if (const auto* imported = contents.root["imported"].getArray())
            for (const auto& record : *imported)
                songs.push_back (AnnotatedAudioFile::fromHeavyJSON (record));
        benchmark::DoNotOptimize (songs.data());
    }
}
BENCHMARK (readLibrary)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
