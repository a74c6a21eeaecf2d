// The library's lookups and five sorts over 10 000 songs, and the save of a 1000-entry playlist.
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/Playlist.h"
#include "engine/testing/SongTestFolders.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace kelvo;

// Everything derives from the index, so each run gets the same library. Only URLs are made here;
// no audio file is written for them.
std::vector<std::shared_ptr<musical::AnnotatedAudioFile>> makeSongs (const testing::ScopedSongTestFolders& folders, int count)
{
    static const char* const keys[] = { "1A", "4B", "8A", "12B", "5A" };
    std::vector<std::shared_ptr<musical::AnnotatedAudioFile>> songs;
    songs.reserve (static_cast<size_t> (count));
    for (int i = 0; i < count; ++i)
    {
        auto song = std::make_shared<musical::AnnotatedAudioFile> (juce::URL (folders.elsewhere ("song " + juce::String (i) + ".mp3")));
        // The multipliers scatter the names so that the list does not start out sorted: song 1 is
        // "Artist 940", "Title 4999". With 10000 songs each artist has about ten, which gives the
        // sort many ties, while just 27 titles occur twice.
        song->setArtistAndTitle ("Artist " + juce::String ((i * 7919) % 997), "Title " + juce::String ((i * 104729) % 9973));
        song->setLastDuration (units::Seconds { 60.0 + (i * 31) % 400 });
        song->setBeatMap (musical::BeatMap (units::Tempo { 70.0 + (i * 13) % 80 }, units::Seconds { 0.1 }, units::Seconds { 200.0 }));
        song->setAnalysedKey (musical::Key (keys[i % 5]));
        songs.push_back (std::move (song));
    }
    return songs;
}

void BM_FindAudioFileByUrl (benchmark::State& state)
{
    testing::ScopedSongTestFolders folders;
    musical::AudioFileLibrary library;
    library.userFiles = makeSongs (folders, 10000);
    // Taken before the loop, so fetching the URL is not timed. The song sits three quarters of the
    // way through the list.
    const auto wanted = library.userFiles[7500]->getURL();

    for (auto _ : state)
    {
        bool foundInRemoved = false;
        benchmark::DoNotOptimize (library.findAudioFileByUrl (wanted, foundInRemoved));
    }
}
BENCHMARK (BM_FindAudioFileByUrl);

void BM_LibrarySort (benchmark::State& state)
{
    testing::ScopedSongTestFolders folders;
    musical::AudioFileLibrary library;
    library.userFiles = makeSongs (folders, 10000);
    const auto column = static_cast<int> (state.range (0));

    bool descending = false;
    for (auto _ : state)
    {
        library.sort (column, descending);
        // Flipping the direction makes each sort start from the opposite order; with a fixed one,
        // every iteration after the first would sort an already sorted list.
        descending = ! descending;
    }
}
BENCHMARK (BM_LibrarySort)->DenseRange (0, 4)->Unit (benchmark::kMillisecond);

void BM_PlaylistSave (benchmark::State& state)
{
    testing::ScopedSongTestFolders folders;
    mix::Playlist playlist ("Bench");
    // The returned vector lives until the loop ends, so its pointers can be moved into the
    // playlist.
    for (auto& song : makeSongs (folders, 1000))
        playlist.add (std::move (song), false);
    // The first save stays outside the timing, so the loop measures repeated saves of an unchanged
    // playlist.
    playlist.saveToFile (true);

    for (auto _ : state)
        playlist.saveToFile (false);
}
BENCHMARK (BM_PlaylistSave)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
