// The song table over a library of 10 000 songs: a rebuild (the library list recomputed and
// handed to the table) and a paint of a 900-pixel-high table, its visible rows read from the
// engine and drawn. The engine's functions are stand-ins that answer from a table, so the
// figures are the UI side's cost. Run by hand; nothing here asserts a time.
#include "bench/QtBenchmarkMain.h"
#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/bridge/EngineSymbols.h"
#include "ui/bridge/LibraryListController.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/ShownSongsHolder.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/kit/DragAutoScrollRegistry.h"
#include "ui/library/SongTable.h"
#include "ui/library/SongTableHeader.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace
{
constexpr std::int64_t songCount = 10000;
constexpr std::uintptr_t firstHandle = 0x10000;

std::int64_t indexOf (SongHandle song)
{
    return static_cast<std::int64_t> ((reinterpret_cast<std::uintptr_t> (song) - firstHandle) / 8);
}
SongHandle handleOf (std::int64_t index)
{
    return reinterpret_cast<SongHandle> (firstHandle + static_cast<std::uintptr_t> (index) * 8);
}

const char* const wheelKeys[] = { "1A", "1B", "2A", "2B", "3A", "3B", "4A", "4B", "5A", "5B", "6A", "6B",
                                  "7A", "7B", "8A", "8B", "9A", "9B", "10A", "10B", "11A", "11B", "12A", "12B" };

// One song in 25 is queued, one in 40 is missing, one in 30 has stems; the rest are analysed.
extern "C" {
static int64_t numberOfSongs (void)
{
    return songCount;
}
static SongInfo songInfo (int64_t index)
{
    if (index < 0 || index >= songCount)
        return SongInfo {};
    return SongInfo { 0, "A Title of Some Length", "An Artist Called Someone", 215.0 + static_cast<double> (index % 300), handleOf (index) };
}
static const char* fileName (SongHandle song)
{
    return strdup (("Track " + std::to_string (indexOf (song)) + ".wav").c_str());
}
static void freeText (const char* text)
{
    std::free (const_cast<char*> (text));
}
static const char* key (SongHandle song)
{
    return wheelKeys[indexOf (song) % 24];
}
static double bpm (SongHandle song)
{
    return 90.0 + static_cast<double> (indexOf (song) % 60) + 0.4;
}
static bool existsOnDisk (SongHandle song)
{
    return indexOf (song) % 40 != 39;
}
static uint8_t status (SongHandle song)
{
    return indexOf (song) % 25 == 24 ? SONG_ANNOTATION_QUEUED : SONG_ANNOTATION_IDLE;
}
static bool stemsAvailable (SongHandle song)
{
    return indexOf (song) % 30 == 29;
}
static bool no (SongHandle)
{
    return false;
}
static float noProgress (SongHandle)
{
    return 0.0f;
}
static uint8_t zero (SongHandle)
{
    return 0;
}
static void assignCallback (void (*) (void))
{
}
static void neverCalled (void)
{
}
}

void* standIn (const char* name)
{
    static const std::map<std::string, void*> functions {
        { "musicLibrary_numberOfSongs", reinterpret_cast<void*> (&numberOfSongs) },
        { "musicLibrary_songInfo", reinterpret_cast<void*> (&songInfo) },
        { "songInfo_fileName", reinterpret_cast<void*> (&fileName) },
        { "freeUtf8Pointer", reinterpret_cast<void*> (&freeText) },
        { "songInfo_key", reinterpret_cast<void*> (&key) },
        { "songInfo_bpm", reinterpret_cast<void*> (&bpm) },
        { "songInfo_existsOnDisk", reinterpret_cast<void*> (&existsOnDisk) },
        { "songInfo_annotationStatus", reinterpret_cast<void*> (&status) },
        { "songInfo_areStemsAvailable", reinterpret_cast<void*> (&stemsAvailable) },
        { "songInfo_hasMissingStems", reinterpret_cast<void*> (&no) },
        { "songInfo_isAnalysingStems", reinterpret_cast<void*> (&no) },
        { "songInfo_stemsAnalysisProgress", reinterpret_cast<void*> (&noProgress) },
        { "songInfo_isStem", reinterpret_cast<void*> (&no) },
        { "songInfo_stemType", reinterpret_cast<void*> (&zero) },
        { "songInfo_isSample", reinterpret_cast<void*> (&no) },
        { "songMusicalAnatomy_isAnalysing", reinterpret_cast<void*> (&no) },
        { "musicLibrary_assignLibraryUpdateCallback", reinterpret_cast<void*> (&assignCallback) },
        { "playlistLibrary_assignLibraryUpdateCallback", reinterpret_cast<void*> (&assignCallback) },
    };
    const auto found = functions.find (name);
    return found != functions.end() ? found->second : reinterpret_cast<void*> (&neverCalled);
}

struct StandIns
{
    StandIns() { bridge::EngineSymbols::shared().setResolver (&standIn); }
};

/** The library view as the page holds it: the services, the selections, the table and its
    controller. */
struct LibraryView
{
    StandIns standIns;
    bridge::MusicLibraryService library;
    bridge::PlaylistLibraryService playlists;
    bridge::ShownSongsHolder holder;
    bridge::SongListSelection librarySelection { library, playlists };
    bridge::SongListSelection decksSelection { library, playlists };
    kit::DragAutoScrollRegistry registry;
    kit::Value<std::optional<std::int64_t>> playlistIndex;
    kit::Value<QString> search;
    library::SongTable table { { .selection = librarySelection, .actions = library::SongTable::libraryActions (library, librarySelection) } };
    bridge::LibraryListController controller { { library, playlists, holder, librarySelection, decksSelection, registry },
                                               playlistIndex, search, table };
};

LibraryView& view()
{
    static auto* shared = [] {
        auto* made = new LibraryView;
        made->table.resize (1200, 900 + library::SongTableHeader::totalHeight);
        return made;
    }();
    return *shared;
}

// A change of the library: the list recomputed from the engine and the table given its rows.
void rebuild (benchmark::State& state)
{
    auto& v = view();
    for (auto _ : state)
        v.library.libraryChanged.notify();
    state.counters["rows"] = static_cast<double> (v.table.songs().size());
    state.SetItemsProcessed (state.iterations() * songCount);
}
BENCHMARK (rebuild)->Unit (benchmark::kMillisecond);

// One frame of the table 900 pixels high, half way down the library.
void paint900 (benchmark::State& state)
{
    auto& v = view();
    v.table.verticalScrollBar()->setValue (v.table.verticalScrollBar()->maximum() / 2);
    QImage image (v.table.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
    {
        v.table.render (&image);
        benchmark::DoNotOptimize (image.constBits());
    }
    state.counters["rowsShown"] = 900.0 / v.table.rowPitch();
}
BENCHMARK (paint900)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    return benchqt::runWidgetBenchmarks (argc, argv);
}
