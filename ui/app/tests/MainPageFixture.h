#pragma once

#include "toolkit/PreferenceStore.h"
#include "ui/app/MainPage.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/kit/DialogHost.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace apptest
{
/** The main page over the fake engine's bridge in a 1280 × 800 window with a dialog host over
    it, its preferences in a folder of its own and its frames run by hand. */
class MainPageFixture : public ::testing::Test
{
protected:
    MainPageFixture()
    {
        folder = std::filesystem::temp_directory_path() / ("mixwell-main-page-" + std::to_string (::getpid()));
        std::filesystem::create_directories (folder);
        store = toolkit::PreferenceStore::load (folder / "ui_preferences.json");
        preferences = std::make_unique<bridge::UiPreferences> (*store);
        uitest::FakeEngine::instance().setText ("deviceManager_currentDeviceName", "Device 1");
        engine = bridge::AudioEngineBridge::instance();
    }

    ~MainPageFixture() override
    {
        page = nullptr;
        window.reset();
        preferences.reset();
        store.reset();
        std::filesystem::remove_all (folder);
        // The bridge outlives the test: its level meter settles at the floor and stops, so
        // that nothing it runs reaches the next test.
        uitest::FakeEngine::instance().setReal ("mixPlayer_lastLeveldB", -60.0);
        clock.frame();
        uitest::FakeEngine::instance().reset();
    }

    /** The page in its window; shown (and so started) when `show`. */
    app::MainPage& makePage (app::MainPage::Hooks hooks, bool show = true)
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout (window.get());
        layout->setContentsMargins (0, 0, 0, 0);
        dialogs = new kit::DialogHost (*window);
        page = new app::MainPage ({ *engine, *preferences, *dialogs, &menus, clock.clock() }, std::move (hooks), window.get());
        layout->addWidget (page);
        window->resize (1280, 800);
        if (show)
        {
            window->show();
            dialogs->raise();
            uitest::UiTestApp::processEvents();
        }
        return *page;
    }

    std::filesystem::path folder;
    std::shared_ptr<toolkit::PreferenceStore> store;
    std::unique_ptr<bridge::UiPreferences> preferences;
    bridge::AudioEngineBridge* engine = nullptr;
    uitest::ManualFrameClock clock;
    uitest::FakeMenuHost menus;
    std::unique_ptr<QWidget> window;
    kit::DialogHost* dialogs = nullptr;
    app::MainPage* page = nullptr;
};
} // namespace apptest
