// The song lists' word search over 10 000 songs: three words looked for in each song's texts,
// both as a list recomputes (texts read from the engine, filtered by category, searched) and the
// matching alone over texts already read. The engine's functions are stand-ins that answer from
// a table, so the figures are the UI side's cost. Run by hand; nothing here asserts a time.
#include "bench/StandInLibrary.h"
#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/ShownSongsHolder.h"
#include "ui/bridge/SongListCandidates.h"
#include "ui/bridge/SongListController.h"
#include "ui/bridge/SongSearch.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace standin;

// Tempos from 90 to 149 and the 24 wheel keys in turn, so a tempo and key pair picks out
// about one song in 1440, and one song in 7 is being analysed.
extern "C" {
static const char* fileName (SongHandle song)
{
    const auto name = "Track number " + std::to_string (indexOf (song)) + " (extended mix).wav";
    return strdup (name.c_str());
}
static BeatMapHandle beatMap (SongHandle)
{
    return reinterpret_cast<BeatMapHandle> (std::uintptr_t (0xbea7));
}
static bool isAnalysing (SongHandle song)
{
    return indexOf (song) % 7 == 6;
}
}

void* standIn (const char* name)
{
    static const Functions functions {
        { "musicLibrary_songInfo", entry (&songInfo) },
        { "songInfo_fileName", entry (&fileName) },
        { "songInfo_key", entry (&wheelKey) },
        { "songInfo_bpm", entry (&tempo) },
        { "songMusicalAnatomy_beatMap", entry (&beatMap) },
        { "songMusicalAnatomy_isAnalysing", entry (&isAnalysing) },
        { "songInfo_isStem", entry (&no) },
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

const char* const threeWords = "mix 128 8a";

// A list's whole recompute: candidates, category filter, texts from the engine, three words.
void recomputeWithThreeWords (benchmark::State& state)
{
    auto& s = services();
    bridge::ShownSongsHolder holder;
    kit::Value<QString> search (threeWords);
    bridge::SongListController list (s.library, holder, { &search, [&] { return bridge::libraryCandidates (s.library); }, nullptr, {}, {} },
                                     {});
    for (auto _ : state)
        list.recompute();
    state.counters["shown"] = static_cast<double> (list.shownSongs()->size());
    state.SetItemsProcessed (state.iterations() * songCount);
}
BENCHMARK (recomputeWithThreeWords)->Unit (benchmark::kMillisecond);

// The matching alone, over texts read once.
void matchThreeWords (benchmark::State& state)
{
    auto& s = services();
    std::vector<QStringList> texts;
    for (const auto& song : bridge::libraryCandidates (s.library))
        texts.push_back (bridge::searchTextsOf (song));
    const auto words = bridge::searchWords (threeWords);
    std::int64_t shown = 0;
    for (auto _ : state)
    {
        shown = 0;
        for (const auto& songTexts : texts)
            shown += bridge::matchesSearchWords (words, songTexts) ? 1 : 0;
        benchmark::DoNotOptimize (shown);
    }
    state.counters["shown"] = static_cast<double> (shown);
    state.SetItemsProcessed (state.iterations() * songCount);
}
BENCHMARK (matchThreeWords)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
