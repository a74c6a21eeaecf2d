// The mixes panel's check for missing songs: one project whose loaded mix has 200 clips over
// 20 songs, all on disk and analysed, so the whole mix is looked at; then the same project
// unloaded, where its listed songs are looked at.
#include "engine/capi/EngineLifecycle.h"
#include "engine/capi/kelvo_engine_lifecycle.h"
#include "engine/capi/kelvo_projects.h"
#include "engine/testing/MixPlayerFixtures.h"
#include "engine/testing/SongTestFolders.h"
#include "engine/testing/TempFolder.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace kelvo;

class EngineWithProject
{
public:
    EngineWithProject()
    {
        kelvo_startAudioEngine (nullptr);
        project = mixProjectLibrary_createNewProject ("Bench");
        auto& mix = *reinterpret_cast<mix::Mix*> (mixProject_loadMix (project));

        std::vector<std::shared_ptr<musical::AnnotatedAudioFile>> songs;
        for (int i = 0; i < 20; ++i)
            songs.push_back (testing::makeLibrarySong (files, capi::currentEngine()->musicLibrary,
                                                       testing::songOf (0.1f, "song " + juce::String (i))));
        for (int i = 0; i < 200; ++i)
            testing::addMixClip (mix, *songs[static_cast<size_t> (i % 20)], testing::beatRange (8.0 * i, 8.0 * i + 8.0));
    }

    ~EngineWithProject() { kelvo_stopAudioEngine(); }

    testing::ScopedSongTestFolders folders;
    testing::TempFolder files;
    ProjectHandle project = nullptr;
};

void BM_HasMissingSongsOverALoadedMixOf200Clips (benchmark::State& state)
{
    EngineWithProject engine;
    for (auto _ : state)
        benchmark::DoNotOptimize (mixProject_hasMissingSongs (engine.project));
}
BENCHMARK (BM_HasMissingSongsOverALoadedMixOf200Clips);

void BM_HasMissingSongsOver200ListedSongs (benchmark::State& state)
{
    EngineWithProject engine;
    mixProject_unloadMix (engine.project, true);
    for (auto _ : state)
        benchmark::DoNotOptimize (mixProject_hasMissingSongs (engine.project));
}
BENCHMARK (BM_HasMissingSongsOver200ListedSongs);
} // namespace

BENCHMARK_MAIN();
