// The player interface as the UI polls it on every frame: both state records, the master and
// eight lane levels and their clipping flags, with a mix assigned and a song loaded.
#include "engine/capi/EngineLifecycle.h"
#include "engine/capi/kelvo_engine_lifecycle.h"
#include "engine/capi/kelvo_players.h"
#include "engine/mix/Project.h"
#include "engine/system/AudioEngine.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/MixPlayerFixtures.h"
#include "engine/testing/SongTestFolders.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace kelvo;
namespace fx = kelvo::testing;

// Setup builds what the polling reads: the engine starts first, then a mix goes into a project of
// its library and a song into its list of user files, and each is handed to its player as a
// handle. The loop itself only reads.
void BM_OneFramesPolling (benchmark::State& state)
{
    fx::ScopedSongTestFolders folders;
    fx::MixPlayerFixture fixture;
    kelvo_startAudioEngine (nullptr);
    auto& engine = *capi::currentEngine();

    // The clip goes in before the fixture's mix is moved into the project. Its range of beats 0 to
    // 64 covers the seek to beat 17, so the polled position lies within a clip.
    fixture.addClip (*fixture.makeSong (fx::songOf (0.25f, "polled")), fx::beatRange (0.0, 64.0));
    auto& project = engine.projectLibrary.createNewProject ("Polled");
    project.exchangeLoadedMix (std::move (fixture.mix));
    mixPlayer_loadProject (reinterpret_cast<ProjectHandle> (&project));
    mixPlayer_seekToBeat (17.0);

    const auto file = folders.elsewhere ("song.wav");
    fx::audiofixtures::writeSine (file, 2.0);
    auto song = std::make_shared<musical::AnnotatedAudioFile> (juce::URL (file));
    {
        const juce::ScopedLock lock (engine.musicLibrary.lock);
        engine.musicLibrary.userFiles.push_back (song);
    }
    // The handle is the song's bare address; the local pointer and the library's list both keep
    // the song alive behind it.
    songPlayer_loadSong (SongInfo { 0, nullptr, nullptr, 0.0, reinterpret_cast<SongHandle> (song.get()) });

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (mixPlayer_state());
        benchmark::DoNotOptimize (songPlayer_state());
        benchmark::DoNotOptimize (mixPlayer_lastLeveldB());
        benchmark::DoNotOptimize (mixPlayer_wasClipping());
        // Four lanes with two meters each make 8 pairs, so one iteration makes 4 + 8 * 2 = 20
        // calls.
        for (int16_t lane = 0; lane < 4; ++lane)
            for (int16_t meter = 0; meter < 2; ++meter)
            {
                benchmark::DoNotOptimize (mixPlayer_lastLeveldBForLane (lane, meter));
                benchmark::DoNotOptimize (mixPlayer_wasClippingForLane (lane, meter));
            }
    }

    mixPlayer_loadProject (nullptr);
    kelvo_stopAudioEngine();
}
BENCHMARK (BM_OneFramesPolling)->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
