#pragma once

#include "toolkit/FrameClock.h"
#include "toolkit/PreferenceStore.h"
#include "ui/app/MainPage.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/kit/DialogHost.h"
#include "ui/testing/FakeMenuHost.h"

#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>

namespace realtests
{
/** The main page over the engine's bridge, shown in a 1280 × 800 window on the shared frame
    clock, its preferences in a folder of its own (set `beforeStart` to change them first). Mix
    tabs show a plain page: the editor screen's canvas paints on Qt's own thread pool, whose
    locks ThreadSanitizer does not see, and its painting is not what these tests are about. */
struct MainPageWindow
{
    explicit MainPageWindow (bridge::AudioEngineBridge& engine,
                             const std::function<void (bridge::UiPreferences&)>& beforeStart = {})
        : store (toolkit::PreferenceStore::load (std::filesystem::path (folder.filePath ("ui_preferences.json").toStdString()))),
          preferences (std::make_unique<bridge::UiPreferences> (*store))
    {
        if (beforeStart)
            beforeStart (*preferences);
        auto* layout = new QVBoxLayout (&window);
        app::MainPage::Hooks hooks;
        hooks.editorPage = [] (library::MixTab&, QWidget* parent) { return new QWidget (parent); };
        page = new app::MainPage ({ engine, *preferences, dialogs, &menus, toolkit::FrameClock::shared() }, std::move (hooks), &window);
        layout->addWidget (page);
        window.resize (1280, 800);
        window.show();
    }

    QTemporaryDir folder;
    std::shared_ptr<toolkit::PreferenceStore> store;
    std::unique_ptr<bridge::UiPreferences> preferences;
    QWidget window;
    kit::DialogHost dialogs { window };
    uitest::FakeMenuHost menus;
    app::MainPage* page = nullptr;
};
} // namespace realtests
