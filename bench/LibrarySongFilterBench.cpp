// The library's shown songs for each category over 10 000 songs: every record fetched, decoded
// and tested as a song list reads it. The engine's functions are stand-ins that answer from a
// table, so the figures are the UI side's cost alone. Run by hand; nothing here asserts a time.
#include "bench/StandInLibrary.h"
#include "engine/capi/kelvo_audio_engine_c_api.h"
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
using namespace standin;

// Songs come in runs of five: a song, a sample, the song's bass stem, a missing song and the
// song's missing drums stem.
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
}

void* standIn (const char* name)
{
    static const Functions functions {
        { "musicLibrary_songInfo", entry (&songInfo) },
        { "songInfo_isStem", entry (&isStem) },
        { "songInfo_stemType", entry (&stemType) },
        { "songInfo_isSample", entry (&isSample) },
        { "songInfo_existsOnDisk", entry (&existsOnDisk) },
        { "songInfo_stem", entry (&stem) },
    };
    return resolve (functions, name);
}

struct Services
{
    Installed standIns { &standIn };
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
