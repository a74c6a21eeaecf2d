#pragma once

#include "ui/app/EngineDataLoadGate.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace bridge
{
class ConnectivityModel;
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
class PreferenceStoreCompletion;

/** The root of the UI's screens: "Initialising" until the preference store has opened, then
    the main shell with one UiPreferences and the connectivity model, whose gate loads the
    engine's data and shows home.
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
        /** Makes the connectivity model once the store is there (the system's check when empty). */
        std::function<std::unique_ptr<bridge::ConnectivityModel>()> makeConnectivity;
    };

    /** The root of the start: it waits for `completion`, which the start completes last. */
    ApplicationRoot (std::shared_ptr<PreferenceStoreCompletion> completion, Screens screens, QWidget* parent = nullptr);
    /** A root that waits for the store's own opening. */
    ApplicationRoot (std::unique_ptr<toolkit::PendingPreferenceStore> pendingStore, Screens screens, QWidget* parent = nullptr);
    ~ApplicationRoot() override;

    /** Null until the store has opened. */
    bridge::UiPreferences* preferences() const noexcept { return uiPreferences.get(); }
    MainApp* mainApp() const noexcept { return main; }
    /** Null until the store has opened. */
    bridge::ConnectivityModel* connectivity() const noexcept { return connectivityModel.get(); }

    /** Rebuilds the screens below the root from their current state: the store is not opened
        again, no second UiPreferences is made and the gate is kept. */
    void refresh();

private:
    void storeOpened (std::shared_ptr<toolkit::PreferenceStore> store);

    std::unique_ptr<toolkit::PendingPreferenceStore> pending;
    std::shared_ptr<PreferenceStoreCompletion> completion;
    std::shared_ptr<toolkit::PreferenceStore> store;
    std::unique_ptr<bridge::UiPreferences> uiPreferences;
    std::unique_ptr<bridge::ConnectivityModel> connectivityModel;
    Screens screens;
    InitialisingApp* initialising = nullptr;
    MainApp* main = nullptr;
    // Guards the completion's callback: the completion may outlive the root.
    std::shared_ptr<int> lifetime = std::make_shared<int> (0);
};
} // namespace app
