// The mixes panel over 200 projects of 8 songs each: a refresh (the project list read again and
// every card made anew, as after a rename, duplicate or delete). The engine's functions are
// stand-ins that answer from a table, so the figure is the UI side's cost; the artworks answer
// "none" on the loader's worker. Run by hand; nothing here asserts a time.
#include "bench/QtBenchmarkMain.h"
#include "bench/StandInLibrary.h"
#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "toolkit/FrameClock.h"
#include "ui/bridge/ArtworkLoader.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/PopupMenuHost.h"
#include "ui/library/MixTabs.h"
#include "ui/library/MixesPanel.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
using namespace standin;

constexpr std::int64_t projectCount = 200;
constexpr std::int64_t songsPerProject = 8;
constexpr std::uintptr_t firstProject = 0x900000;

extern "C" {
static int64_t numProjects (int32_t list)
{
    return list == 0 ? projectCount : 0;
}
static ProjectHandle projectAt (int32_t, int64_t index)
{
    return reinterpret_cast<ProjectHandle> (firstProject + static_cast<std::uintptr_t> (index) * 16);
}
static bool yes (ProjectHandle)
{
    return true;
}
static bool noMissing (ProjectHandle)
{
    return false;
}
static const char* projectName (ProjectHandle)
{
    return "A Mix of Some Length";
}
static const char* projectPath (ProjectHandle)
{
    return "/home/someone/Mixes/A Mix of Some Length.mix";
}
static double duration (ProjectHandle project)
{
    return 1800.0 + static_cast<double> ((reinterpret_cast<std::uintptr_t> (project) - firstProject) / 16);
}
static int64_t numSongs (ProjectHandle)
{
    return songsPerProject;
}
static SongInfo songOf (ProjectHandle project, int64_t index)
{
    const auto n = static_cast<std::int64_t> ((reinterpret_cast<std::uintptr_t> (project) - firstProject) / 16);
    return songInfo ((n * songsPerProject + index) % songCount);
}
static ProjectHandle noProject (void)
{
    return nullptr;
}
static ArtworkData noArtwork (SongHandle)
{
    return ArtworkData {};
}
static void unloadArtwork (SongHandle)
{
}
}

void* standIn (const char* name)
{
    static const Functions functions {
        { "mixProjectLibrary_numProjects", entry (&numProjects) },
        { "mixProjectLibrary_project", entry (&projectAt) },
        { "mixProject_isValid", entry (&yes) },
        { "mixProject_hasMissingSongs", entry (&noMissing) },
        { "mixProject_name", entry (&projectName) },
        { "mixProject_mixFilePath", entry (&projectPath) },
        { "mixProject_durationSecs", entry (&duration) },
        { "mixProject_numSongs", entry (&numSongs) },
        { "mixProject_song", entry (&songOf) },
        { "mixPlayer_loadedProject", entry (&noProject) },
        { "songInfo_loadArtwork", entry (&noArtwork) },
        { "songInfo_unloadArtwork", entry (&unloadArtwork) },
    };
    return resolve (functions, name);
}

/** The panel as the library page holds it. */
struct MixesView
{
    Installed standIns { &standIn };
    QWidget window;
    kit::DialogHost dialogs { window };
    kit::PopupMenuHost menus;
    library::MixTabs tabs { toolkit::FrameClock::shared() };
    library::MixesPanel panel { { tabs, menus, dialogs, bridge::ArtworkLoader::shared(), {} }, &window };
};

MixesView& view()
{
    static auto* shared = [] {
        auto* made = new MixesView;
        made->window.resize (480, 900);
        made->panel.resize (440, 900);
        return made;
    }();
    return *shared;
}

void refresh (benchmark::State& state)
{
    auto& v = view();
    for (auto _ : state)
        v.panel.refresh();
    state.counters["cards"] = static_cast<double> (v.panel.cards().size());
}
BENCHMARK (refresh)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    return benchqt::runWidgetBenchmarks (argc, argv);
}
