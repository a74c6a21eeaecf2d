// The UI library's entry point, called by the toolkit once the main window exists.

#include "ui/app/AppMain.h"

#include "toolkit/PreferenceStore.h"
#include "toolkit/ViewController.h"
#include "ui/app/ApplicationRoot.h"
#include "ui/app/HomePlaceholder.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/EngineData.h"
#include "ui/kit/Fonts.h"

#include <QLocale>
#include <QVBoxLayout>

namespace app
{
int startApplication (toolkit::AppHost& host, EngineDataLoadGate::PaintObserver painted)
{
    QLocale::setDefault (QLocale (QLocale::English, QLocale::UnitedStates));
    kit::Fonts::registerAll();

    // The store opens on its worker while the engine starts.
    auto pendingStore = std::make_unique<toolkit::PendingPreferenceStore>();

    // The accessor has already written its line when it fails.
    auto* engineBridge = bridge::AudioEngineBridge::instance();
    if (engineBridge == nullptr)
        return 1;

    ApplicationRoot::Screens screens;
    screens.loadEngineData = [] { bridge::loadEngineDataFromDisk(); };
    screens.buildHome = [engineBridge] (bridge::UiPreferences& preferences) -> std::unique_ptr<QWidget> {
        return std::make_unique<HomePlaceholder> (engineBridge, preferences);
    };
    screens.painted = std::move (painted);

    auto& content = host.contentArea();
    auto* layout = content.layout() != nullptr ? content.layout() : new QVBoxLayout (&content);
    layout->setContentsMargins (0, 0, 0, 0);
    layout->addWidget (new ApplicationRoot (std::move (pendingStore), std::move (screens), &content));

    host.showWindow();
    return 0;
}
} // namespace app

extern "C" __attribute__ ((visibility ("default"))) int mixwell_app_main (toolkit::AppHost* host)
{
    return host != nullptr ? app::startApplication (*host) : 1;
}
