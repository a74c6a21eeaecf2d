// The song table over a library of 10 000 songs: a rebuild (the library list recomputed and
// handed to the table) and a paint of a 900-pixel-high table, its visible rows read from the
// engine and drawn. The engine's functions are stand-ins that answer from a table, so the
// figures are the UI side's cost. Run by hand; nothing here asserts a time.
#include "bench/QtBenchmarkMain.h"
#include "bench/StandInLibrary.h"
#include "engine/capi/kelvo_audio_engine_c_api.h"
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
#include <optional>

namespace
{
using namespace standin;

// One song in 25 is queued, one in 40 is missing, one in 30 has stems; the rest are analysed.
extern "C" {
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
static float noProgress (SongHandle)
{
    return 0.0f;
}
static uint8_t zero (SongHandle)
{
    return 0;
}
}

void* standIn (const char* name)
{
    static const Functions functions {
        { "musicLibrary_songInfo", entry (&songInfo) },
        { "songInfo_key", entry (&wheelKey) },
        { "songInfo_bpm", entry (&tempo) },
        { "songInfo_existsOnDisk", entry (&existsOnDisk) },
        { "songInfo_annotationStatus", entry (&status) },
        { "songInfo_areStemsAvailable", entry (&stemsAvailable) },
        { "songInfo_hasMissingStems", entry (&no) },
        { "songInfo_isAnalysingStems", entry (&no) },
        { "songInfo_stemsAnalysisProgress", entry (&noProgress) },
        { "songInfo_isStem", entry (&no) },
        { "songInfo_stemType", entry (&zero) },
        { "songInfo_isSample", entry (&no) },
        { "songMusicalAnatomy_isAnalysing", entry (&no) },
    };
    return resolve (functions, name);
}

/** The library view as the page holds it: the services, the selections, the table and its
    controller. */
struct LibraryView
{
    Installed standIns { &standIn };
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
