// A large music library: 10 000 analysed songs with beat maps, keys, loudness and 12 phrases
// each. Loading the library file into songs, the message thread's share of a save (against the
// whole save written on the calling thread), and song lookups by URL and by identifier.
// Nothing here asserts a time.
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/MusicLibraryFile.h"
#include "engine/testing/SongTestFolders.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace kelvo::musical;

constexpr int numberOfSongs = 10000;
constexpr int phrasesPerSong = 12;
constexpr int lookupsPerRound = 1000;

std::shared_ptr<AnnotatedAudioFile> makeSong (const kelvo::testing::ScopedSongTestFolders& folders, int i)
{
    static const PhraseType types[] = { PhraseType::intro, PhraseType::verse, PhraseType::chorus, PhraseType::bridge, PhraseType::outro };

    auto song = std::make_shared<AnnotatedAudioFile> (
        juce::URL (folders.elsewhere ("Artist " + juce::String (i % 97) + "/Song " + juce::String (i) + ".mp3")));
    song->setBeatMap (BeatMap (kelvo::units::Tempo { 90.0 + i % 60 }, kelvo::units::Seconds { 0.01 * (i % 50) },
                               kelvo::units::Seconds { 180.0 + i % 120 }));
    song->setAnalysedKey (Key (std::to_string (1 + i % 12) + (i % 2 == 0 ? "A" : "B")));
    if (i % 3 == 0)
        song->setTaggedKey (Key (std::to_string (1 + (i * 7) % 12) + "A"));
    song->setLoudness (LoudnessSummary { -8.5f - static_cast<float> (i % 7), -5.25f, -0.5f });
    // Present songs would be reported missing at load; the bench's files do not exist.
    song->setMissingAlertSeen (true);

    PhraseSequence phrases;
    for (int p = 0; p < phrasesPerSong; ++p)
        phrases.push_back ({ "phrase " + juce::String (p), p * 16000, (p + 1) * 16000, types[p % 5],
                             p % 2 == 0 ? EnergyClass::high : EnergyClass::low, 0.25f * static_cast<float> (p % 9) });
    song->setPhrases (std::move (phrases));
    return song;
}

void fill (AudioFileLibrary& library, const kelvo::testing::ScopedSongTestFolders& folders)
{
    const juce::ScopedLock hold (library.lock);
    for (int i = 0; i < numberOfSongs; ++i)
        library.userFiles.push_back (makeSong (folders, i));
}

/** Reading the library file and making its songs, as at start-up. */
void loadLibrary (benchmark::State& state)
{
    kelvo::testing::ScopedSongTestFolders folders;
    {
        AudioFileLibrary library;
        fill (library, folders);
        library.saveToDisk();
    }

    for (auto _ : state)
    {
        auto library = std::make_unique<AudioFileLibrary>();
        benchmark::DoNotOptimize (library->loadFromDisk());

        state.PauseTiming();
        if (library->userFiles.size() != numberOfSongs)
            state.SkipWithError ("the library did not load every song");
        library.reset();
        state.ResumeTiming();
    }

    state.counters["bytes"] = static_cast<double> (userMusicLibraryJSONFile().getSize());
}
BENCHMARK (loadLibrary)->Unit (benchmark::kMillisecond)->UseRealTime();

/** What a save later or an explicit save of the C interface costs the message thread: the
    snapshot handed to the writer thread. */
void saveOnMessageThread (benchmark::State& state)
{
    kelvo::testing::ScopedSongTestFolders folders;
    AudioFileLibrary library;
    fill (library, folders);

    for (auto _ : state)
    {
        library.saveInBackground();

        state.PauseTiming();
        library.waitForBackgroundSave();
        state.ResumeTiming();
    }

    state.counters["bytes"] = static_cast<double> (userMusicLibraryJSONFile().getSize());
}
BENCHMARK (saveOnMessageThread)->Unit (benchmark::kMillisecond)->UseRealTime();

/** The whole save on the calling thread, as saveToDisk does it (start-up; before, every explicit
    save and relocation). */
void saveDirectly (benchmark::State& state)
{
    kelvo::testing::ScopedSongTestFolders folders;
    AudioFileLibrary library;
    fill (library, folders);

    for (auto _ : state)
        library.saveToDisk();
}
BENCHMARK (saveDirectly)->Unit (benchmark::kMillisecond)->UseRealTime();

/** Songs spread over the whole library, looked up in turn. */
std::vector<int> lookupOrder()
{
    std::vector<int> order;
    for (int i = 0; i < lookupsPerRound; ++i)
        order.push_back ((i * 7919) % numberOfSongs);
    return order;
}

void lookUpByUrl (benchmark::State& state)
{
    kelvo::testing::ScopedSongTestFolders folders;
    AudioFileLibrary library;
    fill (library, folders);

    std::vector<juce::URL> urls;
    for (const auto i : lookupOrder())
        urls.push_back (library.userFiles[static_cast<size_t> (i)]->getURL());

    for (auto _ : state)
        for (const auto& url : urls)
        {
            bool foundInRemoved = false;
            benchmark::DoNotOptimize (library.findAudioFileByUrl (url, foundInRemoved));
        }

    state.SetItemsProcessed (state.iterations() * lookupsPerRound);
    state.counters["secondsPerLookup"] = benchmark::Counter (lookupsPerRound, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK (lookUpByUrl)->Unit (benchmark::kMicrosecond);

void lookUpByIdentifier (benchmark::State& state)
{
    kelvo::testing::ScopedSongTestFolders folders;
    AudioFileLibrary library;
    fill (library, folders);

    std::vector<juce::String> identifiers;
    for (const auto i : lookupOrder())
        identifiers.push_back (AnnotatedAudioFile::identifierFromURL (library.userFiles[static_cast<size_t> (i)]->getURL()));

    for (auto _ : state)
        for (const auto& identifier : identifiers)
        {
            bool foundInRemoved = false;
            benchmark::DoNotOptimize (library.findAudioFileByIdentifier (identifier, foundInRemoved));
        }

    state.SetItemsProcessed (state.iterations() * lookupsPerRound);
    state.counters["secondsPerLookup"] = benchmark::Counter (lookupsPerRound, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK (lookUpByIdentifier)->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
