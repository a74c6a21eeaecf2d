// The song interface as the UI drives it: a song record by index over 10 000 songs, a
// 2000-frame band fill of a 5-minute song's waveform, and one 50-song disk refresh chunk.
#include "engine/capi/EngineLifecycle.h"
#include "engine/capi/kelvo_engine_lifecycle.h"
#include "engine/capi/kelvo_music_library.h"
#include "engine/capi/kelvo_song_info.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/SongTestFolders.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace
{
using namespace kelvo;

// The engine of the C interface with songs in its library, started without a UI runtime.
class EngineWithSongs
{
public:
    EngineWithSongs (int count, bool filesOnDisk)
    {
        kelvo_startAudioEngine (nullptr);
        auto& library = capi::currentEngine()->musicLibrary;
        const juce::ScopedLock lock (library.lock);
        for (int i = 0; i < count; ++i)
        {
            const auto file = folders.elsewhere ("song " + juce::String (i) + ".wav");
            // Creating the file also creates its parent folder. The files stay empty, which is
            // enough for a check that they exist.
            if (filesOnDisk)
                file.create();
            auto song = std::make_shared<musical::AnnotatedAudioFile> (juce::URL (file));
            song->setArtistAndTitle ("Artist " + juce::String (i % 997), "Title " + juce::String (i));
            // Lengths run from 60 to 459 seconds and then repeat: song 399 gets 459, song 400 gets
            // 60 again.
            song->setLastDuration (units::Seconds { 60.0 + i % 400 });
            library.userFiles.push_back (std::move (song));
        }
    }

    ~EngineWithSongs() { kelvo_stopAudioEngine(); }

    // Members are built before the constructor's body and destroyed after the destructor's, so the
    // folders outlast the engine at both ends.
    testing::ScopedSongTestFolders folders;
};

void BM_SongInfoByIndex (benchmark::State& state)
{
    EngineWithSongs engine (10000, false);
    int64_t index = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (musicLibrary_songInfo (index));
        // 7919 shares no factor with 10000, so the steps 0, 7919, 5838, 3757 and so on reach every
        // index once before repeating, without reading neighbours in a row.
        index = (index + 7919) % 10000;
    }
}
BENCHMARK (BM_SongInfoByIndex);

void BM_MultibandFillOfAFiveMinuteSong (benchmark::State& state)
{
    EngineWithSongs engine (0, false);
    const auto file = engine.folders.elsewhere ("five minutes.wav");
    // With a count of 0 the constructor created no files, and so no parent folder either.
    file.getParentDirectory().createDirectory();
    constexpr double rate = 44100.0;
    testing::audiofixtures::writeWithJuce (file, testing::audiofixtures::noise (3), rate, 2, static_cast<int> (300 * rate), 16);

    auto song = std::make_shared<musical::AnnotatedAudioFile> (juce::URL (file));
    song->parseTags();
    {
        auto& library = capi::currentEngine()->musicLibrary;
        const juce::ScopedLock lock (library.lock);
        library.userFiles.push_back (song);
    }
    const auto thumbnail = songAudioThumbnail_startLoading (reinterpret_cast<SongHandle> (song.get()));
    // The library's list still owns the song, so the bare address given to the thumbnail stays
    // valid.
    song.reset();
    // Waiting here keeps the loading out of the timing; the loop below measures fills from a
    // complete waveform.
    while (! songAudioThumbnail_isFullyLoaded (thumbnail.thumbnail))
        std::this_thread::sleep_for (std::chrono::milliseconds (20));

    // Three values for each of 2000 frames; at 300 / 2000 = 0.15 seconds a frame, one fill spans
    // the whole song.
    std::vector<float> frames (3 * 2000);
    for (auto _ : state)
        benchmark::DoNotOptimize (songAudioThumbnail_fillMultibandPeakFrame (thumbnail.thumbnail, 0.0, 300.0 / 2000.0, 2000, frames.data()));
}
BENCHMARK (BM_MultibandFillOfAFiveMinuteSong)->Unit (benchmark::kMicrosecond);

void BM_RefreshChunkOf50Songs (benchmark::State& state)
{
    EngineWithSongs engine (2000, true);
    int64_t first = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (musicLibrary_refreshExistsOnDisk (first, 50));
        // 2000 is a multiple of 50, so the chunks start at 0, 50, up to 1950 and then 0 again, and
        // none runs past the last song. Keep the count, the chunk size and this wrap in step.
        first = (first + 50) % 2000;
    }
}
BENCHMARK (BM_RefreshChunkOf50Songs)->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
