#pragma once

#include "ui/app/EngineDataLoadGate.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace bridge
{
class UiPreferences;
}

namespace toolkit
{
class PendingPreferenceStore;
class PreferenceStore;
}

namespace app
{
class InitialisingApp;
class MainApp;

/** The root of the UI's screens: "Initialising" until the preference store has opened, then
    the main shell with one UiPreferences, whose gate loads the engine's data and shows home.
    The states only go forward; the root lives until the application ends, and at quit it has
    the store write its last changes. GUI thread. */
class ApplicationRoot : public QWidget
{
public:
    struct Screens
    {
        /** The engine's data load (`kelvo_loadDataFromDisk` in the program). */
        EngineDataLoadGate::Load loadEngineData;
        /** Builds the home screen once the data are loaded. */
        std::function<std::unique_ptr<QWidget> (bridge::UiPreferences&)> buildHome;
        /** Told each screen's name at its first paint: "Initialising", the gate's, "home". */
        EngineDataLoadGate::PaintObserver painted;
    };

    ApplicationRoot (std::unique_ptr<toolkit::PendingPreferenceStore> pendingStore, Screens screens, QWidget* parent = nullptr);
    ~ApplicationRoot() override;

    /** Null until the store has opened. */
    bridge::UiPreferences* preferences() const noexcept { return uiPreferences.get(); }
    MainApp* mainApp() const noexcept { return main; }

    /** Rebuilds the screens below the root from their current state: the store is not opened
        again, no second UiPreferences is made and the gate is kept. */
    void refresh();

private:
    void storeOpened (std::shared_ptr<toolkit::PreferenceStore> store);

    std::unique_ptr<toolkit::PendingPreferenceStore> pending;
    std::shared_ptr<toolkit::PreferenceStore> store;
    std::unique_ptr<bridge::UiPreferences> uiPreferences;
    Screens screens;
    InitialisingApp* initialising = nullptr;
    MainApp* main = nullptr;
};
} // namespace app
