// The analysis status entry's decision over a library of 10 000 songs, all analysed, nothing
// queued and the warning not dismissed: the case that reads every song. The engine's functions
// are stand-ins that answer from a table, so the figure is the UI side's cost alone (the aim is
// at most 1 ms). Run by hand; nothing here asserts a time.
#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/EngineSymbols.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/editor/AnalysisStatusEntry.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace
{
constexpr std::int64_t songCount = 10000;
constexpr std::uintptr_t firstHandle = 0x10000;

extern "C" {
static int64_t numberOfSongs (void)
{
    return songCount;
}
static int64_t numberQueued (void)
{
    return 0;
}
static SongInfo songInfo (int64_t index)
{
    if (index < 0 || index >= songCount)
        return SongInfo {};
    return SongInfo { 0, "A Title of Some Length", "An Artist", 215.0,
                      reinterpret_cast<SongHandle> (firstHandle + static_cast<std::uintptr_t> (index) * 8) };
}
static bool hasAnalysed (SongHandle song)
{
    return song != nullptr;
}
static void assignCallback (void (*) (void))
{
}
// Looked up by the service and never called here.
static void neverCalled (void)
{
}
}

void* standIn (const char* name)
{
    static const std::map<std::string, void*> functions {
        { "musicLibrary_numberOfSongs", reinterpret_cast<void*> (&numberOfSongs) },
        { "musicLibrary_numberOfSongsQueuedForAnalysis", reinterpret_cast<void*> (&numberQueued) },
        { "musicLibrary_songInfo", reinterpret_cast<void*> (&songInfo) },
        { "songMusicalAnatomy_hasAnalysed", reinterpret_cast<void*> (&hasAnalysed) },
        { "musicLibrary_assignLibraryUpdateCallback", reinterpret_cast<void*> (&assignCallback) },
    };
    const auto found = functions.find (name);
    return found != functions.end() ? found->second : reinterpret_cast<void*> (&neverCalled);
}

struct Services
{
    Services() { std::filesystem::remove (file); }

    std::filesystem::path file = std::filesystem::temp_directory_path() / ("mixwell-analysis-status-bench-" + std::to_string (::getpid()) + ".json");
    int standIns = (bridge::EngineSymbols::shared().setResolver (&standIn), 0);
    std::shared_ptr<toolkit::PreferenceStore> store = toolkit::PreferenceStore::load (file);
    bridge::UiPreferences preferences { *store };
    bridge::MusicLibraryService library;
};

void entryOverTheLibrary (benchmark::State& state)
{
    static Services services;
    for (auto _ : state)
        benchmark::DoNotOptimize (editor::analysisStatusEntry (services.library, services.preferences));
    state.SetItemsProcessed (state.iterations() * songCount);
}
BENCHMARK (entryOverTheLibrary)->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
