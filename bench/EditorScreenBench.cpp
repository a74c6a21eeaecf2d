// The mix editor screen over the editor's bench mix of 500 clips: one relayout as a window
// resize gives it (the frame's geometry, then the canvas's layout pass and layer build at the
// next frame), alternating between two heights so each pass moves the bottom panel and the
// lanes. The goal is 8 ms. Run by hand; nothing here asserts a time.
#include "toolkit/FrameClock.h"
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/MixExportController.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/editing/MixClipboard.h"
#include "ui/kit/DragController.h"
#include "ui/kit/StillPointer.h"
#include "ui/kit/PopupMenuHost.h"
#include "ui/library/MixEditorScreen.h"
#include "ui/library/MixTabs.h"

#include "EditorBenchMix.h"
#include "QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace
{
void BM_EditorScreenRelayout (benchmark::State& state)
{
    static benchmix::EditorBenchMix shared;
    auto& clock = toolkit::FrameClock::shared();
    clock.setManual (true);
    const auto file = std::filesystem::temp_directory_path() / ("mixwell-screen-bench-" + std::to_string (::getpid()) + ".json");
    {
        auto store = toolkit::PreferenceStore::load (file);
        bridge::UiPreferences preferences (*store);
        library::MixTabSession session (shared.mix());
        bridge::MixExportController exports ({}, bridge::MixExportController::Polling::manual);
        kit::PopupMenuHost menus;
        kit::StillPointer pointer;
        editing::MixClipboard clipboard;
        library::MixEditorScreen screen ({}, session,
                                         { .exports = exports,
                                           .preferences = preferences,
                                           .menus = menus,
                                           .pointer = pointer,
                                           .clipboard = clipboard,
                                           .drags = kit::DragController::shared() });
        screen.resize (1600, 1000);
        screen.show();
        clock.runFrame();

        bool tall = false;
        for (auto _ : state)
        {
            tall = ! tall;
            screen.resize (1600, tall ? 1100 : 900);
            clock.runFrame();
        }
    }
    std::filesystem::remove (file);
}
BENCHMARK (BM_EditorScreenRelayout)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    return benchqt::runWidgetBenchmarks (argc, argv);
}
