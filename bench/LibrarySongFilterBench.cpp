// The library's shown songs for each category over 10 000 songs: every record fetched, decoded
// and tested as a song list reads it. The engine's functions are stand-ins that answer from a
// table, so the figures are the UI side's cost alone. Run by hand; nothing here asserts a time.
#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/EngineSymbols.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/SongSources.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

namespace
{
constexpr std::int64_t songCount = 10000;
constexpr std::uintptr_t firstHandle = 0x10000;

// Songs come in runs of five: a song, a sample, the song's bass stem, a missing song and the
// song's missing drums stem.
std::int64_t indexOf (SongHandle song)
{
    return static_cast<std::int64_t> ((reinterpret_cast<std::uintptr_t> (song) - firstHandle) / 8);
}
SongHandle handleOf (std::int64_t index)
{
    return reinterpret_cast<SongHandle> (firstHandle + static_cast<std::uintptr_t> (index) * 8);
}
int roleOf (SongHandle song)
{
    return static_cast<int> (indexOf (song) % 5);
}
SongInfo infoOf (std::int64_t index)
{
    if (index < 0 || index >= songCount)
        return SongInfo {};
    return SongInfo { 0, "A Title of Some Length", "An Artist", 215.0, handleOf (index) };
}

extern "C" {
static int64_t numberOfSongs (void)
{
    return songCount;
}
static SongInfo songInfo (int64_t index)
{
    return infoOf (index);
}
static bool isStem (SongHandle song)
{
    return roleOf (song) == 2 || roleOf (song) == 4;
}
static uint8_t stemType (SongHandle song)
{
    return roleOf (song) == 2 ? 0 : 1;
}
static bool isSample (SongHandle song)
{
    return roleOf (song) == 1;
}
static bool existsOnDisk (SongHandle song)
{
    return roleOf (song) < 3;
}
static SongInfo stem (SongHandle song, uint8_t kind)
{
    if (roleOf (song) != 0 || kind > 1)
        return SongInfo {};
    return infoOf (indexOf (song) + (kind == 0 ? 2 : 4));
}
static void assignCallback (void (*) (void))
{
}
// Looked up by the services and never called here.
static void neverCalled (void)
{
}
}

void* standIn (const char* name)
{
    static const std::map<std::string, void*> functions {
        { "musicLibrary_numberOfSongs", reinterpret_cast<void*> (&numberOfSongs) },
        { "musicLibrary_songInfo", reinterpret_cast<void*> (&songInfo) },
        { "songInfo_isStem", reinterpret_cast<void*> (&isStem) },
        { "songInfo_stemType", reinterpret_cast<void*> (&stemType) },
        { "songInfo_isSample", reinterpret_cast<void*> (&isSample) },
        { "songInfo_existsOnDisk", reinterpret_cast<void*> (&existsOnDisk) },
        { "songInfo_stem", reinterpret_cast<void*> (&stem) },
        { "musicLibrary_assignLibraryUpdateCallback", reinterpret_cast<void*> (&assignCallback) },
        { "playlistLibrary_assignLibraryUpdateCallback", reinterpret_cast<void*> (&assignCallback) },
    };
    const auto found = functions.find (name);
    return found != functions.end() ? found->second : reinterpret_cast<void*> (&neverCalled);
}

// Installed before the services bind their functions.
struct StandIns
{
    StandIns() { bridge::EngineSymbols::shared().setResolver (&standIn); }
};

struct Services
{
    StandIns standIns;
    bridge::MusicLibraryService library;
    bridge::PlaylistLibraryService playlists;
};

Services& services()
{
    static Services shared;
    return shared;
}

void shownSongs (benchmark::State& state)
{
    auto& s = services();
    auto& filter = s.library.songFilter;
    switch (state.range (0))
    {
        case 0: filter.showAll(); state.SetLabel ("all"); break;
        case 1: filter.showMusic(); state.SetLabel ("music"); break;
        case 2: filter.showSamples(); state.SetLabel ("samples"); break;
        case 3: filter.showMissingFiles(); state.SetLabel ("missing"); break;
        case 4: filter.showStemsOf (bridge::SongRecord::fromInfo (infoOf (0))); state.SetLabel ("stems of a song"); break;
        default: filter.showStemKind (bridge::StemKind::drums); state.SetLabel ("drums"); break;
    }
    std::int64_t shown = 0;
    for (auto _ : state)
    {
        shown = 0;
        for (const auto& song : bridge::shownSongs ({}, s.library, s.playlists))
        {
            benchmark::DoNotOptimize (song.song);
            ++shown;
        }
    }
    state.counters["shown"] = static_cast<double> (shown);
    state.SetItemsProcessed (state.iterations() * songCount);
}
BENCHMARK (shownSongs)->DenseRange (0, 5)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
