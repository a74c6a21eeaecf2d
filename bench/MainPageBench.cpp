// The main page over the engine itself, in a 1600 × 1000 window: a switch from a small mix's
// tab to the tab of a mix of 500 clips (the editor screen made for it and laid out at the next
// frame, with `paint:1` also the window painted; goal 16 ms), and a repaint of the bar while
// the audio CPU meter shows (goal 1 ms).
// Run by hand; nothing here asserts a time.
#include "bench/EditorBenchMix.h"
#include "bench/QtBenchmarkMain.h"
#include "engine/capi/EngineLifecycle.h"
#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "engine/mix/Mix.h"
#include "engine/testing/MixPlayerFixtures.h"
#include "engine/testing/TempFolder.h"
#include "toolkit/FrameClock.h"
#include "toolkit/PreferenceStore.h"
#include "toolkit/Runtime.h"
#include "ui/app/MainPage.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/PopupMenuHost.h"
#include "ui/library/MixTabs.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <QCoreApplication>
#include <QVBoxLayout>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
namespace fx = kelvo::testing;
/** The engine over a data folder of its own, with two projects: "Small" (empty) and "Large"
    (the editor's bench mix over library songs), and the main page showing both. */
class MainPageOverTwoMixes
{
public:
    MainPageOverTwoMixes()
    {
        ::setenv ("MIXWELL_DATA_DIR", data.path().getFullPathName().toRawUTF8(), 1);
        juce::MessageManager::getInstance();
        kit::Fonts::registerAll();
        engine = bridge::AudioEngineBridge::instance();
        if (engine == nullptr)
            return;

        small = MIXWELL_ENGINE (mixProjectLibrary_createNewProject) ("Small");
        large = MIXWELL_ENGINE (mixProjectLibrary_createNewProject) ("Large");
        MIXWELL_ENGINE (mixProject_loadMix) (small);
        const auto mix = MIXWELL_ENGINE (mixProject_loadMix) (large);
        auto& library = kelvo::capi::currentEngine()->musicLibrary;
        std::vector<std::shared_ptr<kelvo::musical::AnnotatedAudioFile>> songs;
        for (int i = 0; i < benchmix::songCount; ++i)
            songs.push_back (fx::makeLibrarySong (files, library, benchmix::songSpec (i)));
        benchmix::fillBenchMix (mix.get(), *reinterpret_cast<kelvo::mix::Mix*> (mix.get()), songs);

        clock.setManual (true);
        store = toolkit::PreferenceStore::load (std::filesystem::path (data.file ("ui_preferences.json").getFullPathName().toStdString()));
        preferences = std::make_unique<bridge::UiPreferences> (*store);
        preferences->showAudioCPUMeter().write (true);

        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout (window.get());
        column->setContentsMargins (0, 0, 0, 0);
        dialogs = new kit::DialogHost (*window);
        page = new app::MainPage ({ *engine, *preferences, *dialogs, &menus, clock }, {}, window.get());
        column->addWidget (page);
        window->resize (1600, 1000);
        window->show();
        page->start();
        page->tabs()->openProject (small);
        page->tabs()->openProject (large);
        clock.runFrame();
        QCoreApplication::processEvents();
    }

    ~MainPageOverTwoMixes()
    {
        page = nullptr;
        window.reset();
        preferences.reset();
        store.reset();
    }

    bool ready() const noexcept { return page != nullptr && page->tabs()->count() == 3; }

    fx::TempFolder data, files;
    // The bridge starts on the thread of the UI's runtime.
    toolkit::Runtime runtime;
    bridge::AudioEngineBridge* engine = nullptr;
    bridge::Handle<ProjectHandle> small, large;
    toolkit::FrameClock& clock = toolkit::FrameClock::shared();
    std::shared_ptr<toolkit::PreferenceStore> store;
    std::unique_ptr<bridge::UiPreferences> preferences;
    kit::PopupMenuHost menus;
    std::unique_ptr<QWidget> window;
    kit::DialogHost* dialogs = nullptr;
    app::MainPage* page = nullptr;
};

MainPageOverTwoMixes& shared()
{
    // Lives until the process ends, as the engine it starts does.
    static auto* made = new MainPageOverTwoMixes();
    return *made;
}

void BM_SwitchToTheTabOfA500ClipMix (benchmark::State& state)
{
    auto& bench = shared();
    if (! bench.ready())
    {
        state.SkipWithError ("the engine did not start or a mix did not open");
        return;
    }
    auto& tabs = *bench.page->tabs();
    const int largeTab = tabs.findTab (bench.large);
    const int smallTab = tabs.findTab (bench.small);
    for (auto _ : state)
    {
        state.PauseTiming();
        tabs.selectTab (smallTab);
        bench.clock.runFrame();
        QCoreApplication::sendPostedEvents();
        state.ResumeTiming();

        tabs.selectTab (largeTab);
        bench.clock.runFrame();
        // What the event loop does next, with `paint:1`: the layout and paint requests (the
        // whole window), the small tab's page deleted.
        if (state.range (0) != 0)
            QCoreApplication::sendPostedEvents();
        else
        {
            state.PauseTiming();
            QCoreApplication::sendPostedEvents();
            state.ResumeTiming();
        }
    }
}
BENCHMARK (BM_SwitchToTheTabOfA500ClipMix)->ArgName ("paint")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime();

void BM_BarRepaintWithTheMeter (benchmark::State& state)
{
    auto& bench = shared();
    if (! bench.ready() || bench.page->cpuMeter() == nullptr)
    {
        state.SkipWithError ("the page or its meter is missing");
        return;
    }
    // On the library tab, so that the frame holds little besides the meter's tick.
    bench.page->tabs()->selectTab (0);
    bench.clock.runFrame();
    auto& bar = bench.page->bar();
    for (auto _ : state)
    {
        state.PauseTiming();
        bench.clock.runFrame();
        QCoreApplication::sendPostedEvents();
        state.ResumeTiming();
        // Painted at once into the window's backing store, as the next frame's update would.
        bar.repaint();
    }
}
BENCHMARK (BM_BarRepaintWithTheMeter)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    return benchqt::runWidgetBenchmarks (argc, argv);
}
