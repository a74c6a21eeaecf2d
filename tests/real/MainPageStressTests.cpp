#include "tests/real/EngineFixture.h"
#include "tests/real/MainPageWindow.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/MixExportController.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/kit/PeakHoldMeter.h"
#include "ui/library/MixTabs.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>


#include <chrono>

// The main page over the engine while its export thread renders: the CPU meter reads the
// engine's load at every frame and the page switches tabs, until the export is aborted.
TEST (MainPageStress, TheMeterTicksAndTabsSwitchWhileAnExportPolls)
{
    auto* engine = realtests::EngineFixture::instance().startedBridge();
    ASSERT_NE (engine, nullptr);
    // The library's songs over and over: long enough that the abort meets a running export.
    const auto mix = realtests::newLongMix ("Main page stress");
    ASSERT_FALSE (mix.isNull());
    realtests::MainPageWindow shown (*engine, [] (bridge::UiPreferences& preferences) { preferences.showAudioCPUMeter().write (true); });
    ASSERT_TRUE (shown.folder.isValid());
    auto* page = shown.page;
    ASSERT_TRUE (page->started());
    ASSERT_NE (page->cpuMeter(), nullptr);
    EXPECT_TRUE (page->cpuMeter()->isTicking());

    auto& exports = *page->exportController();
    exports.begin (mix, "Stressed", shown.folder.path(), "wav", 24, 0);
    ASSERT_FALSE (exports.outputPath().isEmpty());
    int switches = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    while (exports.state() != bridge::MixExportState::finished && exports.progress() < 0.2 && std::chrono::steady_clock::now() < until)
    {
        if (switches % 2 == 0)
            page->newMix();
        else
            page->closeTab();
        ++switches;
        uitest::UiTestApp::waitUntil ([] { return false; }, std::chrono::milliseconds (15));
    }
    EXPECT_GT (switches, 4);
    EXPECT_GE (page->cpuMeter()->peak(), 0.0);
    if (exports.state() != bridge::MixExportState::finished)
    {
        exports.abort();
        ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return exports.state() == bridge::MixExportState::idle; }, std::chrono::seconds (30)));
    }
    EXPECT_FALSE (MIXWELL_ENGINE (kelvo_isMixExportingThreadRunning)());
    shown.preferences->showAudioCPUMeter().write (false);
}
