#pragma once

#include "ui/app/ApplicationRoot.h"
#include "ui/app/DiagnosticsMenu.h"
#include "ui/app/EngineDataLoadGate.h"
#include "ui/app/SettingsMenu.h"
#include "ui/app/WindowManager.h"
#include "ui/app/WindowOptions.h"
#include "ui/app/services/CrashReporter.h"
#include "ui/app/services/CrashUserId.h"
#include "ui/app/services/DeploymentSettings.h"
#include "ui/kit/EnumText.h"

#include <QJsonObject>
#include <QObject>

#include <functional>
#include <memory>
#include <string>

namespace kit
{
class PointerService;
class DialogHost;
}

namespace toolkit
{
class AppHost;
class PendingPreferenceStore;
class PreferenceStore;
}

namespace app
{
class FeedbackOverlay;
class PreferenceStoreCompletion;

/** The steps of the app start, in the order they run. */
enum class AppStartPhaseKind
{
    windowManager,
    windowOptions,
    rootMounted,
    cloudServices,
    preferenceStore,
    reportUser,
    hangSwitch,
    hangTracking,
    mediaPlayer,
    zoomCursor,
    engineBridge,
    rootBuilt,
    reportUserAgain
};

/** The UI's start in the host's window, once per process.

    `runMain` sets up the crash-report client (the top-level handler of the UI's tasks) and
    starts it; without a service address it writes "Mixwell: crash reports are off: DSN is
    required." and the app starts all the same, unreported. Then the app start runs its steps
    in order: the window manager, the window options (not awaited: the window-ready action
    places the window at the top centre, shows it active and gives it the focus, later, from
    the event loop), the root view mounted at once inside the feedback overlay and waiting for
    the preference store, the cloud services' default app, the preference store (opened on its
    worker; what follows runs once it is open), the report user (worked out once the store is
    there, so the process has one id), the app-hang switch read from the cloud ("settings" /
    "settings", field "track_app_hangs"; anything but true is off, an unreachable cloud too)
    and the hang tracking resumed or paused by it, the media player library, the zoom cursor,
    the engine bridge, the root's store (the root builds the app), and the report user once
    more (posted, not awaited).

    Only the engine bridge stops the start: its accessor has written its line, the outcome is
    `failed` and `fail (1)` ends the event loop. Any other step that fails writes "Mixwell:
    <step> failed: <message>", leaves its service off and the start goes on; a failing call of
    the window-ready action still shows the window, unplaced. GUI thread; the start is a child
    of the host's content area and ends with it. */
class AppStart : public QObject
{
public:
    enum class Outcome
    {
        running,
        started,
        failed
    };

    /** The pieces the start uses; every one is replaceable (tests record and fail them). */
    struct Services
    {
        std::unique_ptr<WindowManager> windowManager;
        std::unique_ptr<CrashReporter> reporter;
        CrashReportOptions reportOptions;
        DeploymentSettings deployment;
        std::function<void (const DeploymentSettings::Cloud&)> initialiseCloud;
        /** The cloud document "settings" of collection "settings"; throws when unreachable. */
        std::function<QJsonObject()> readAppSettings;
        std::function<std::unique_ptr<toolkit::PendingPreferenceStore>()> openStore;
        std::function<void()> initialiseMedia;
        std::function<void()> makeZoomCursor;
        /** Starts the engine bridge: false (its line written, `failure` set) when it failed. */
        std::function<bool (std::string* failure)> obtainBridge;
        ReportUser::MachineIdentifier machineIdentifier;
        ApplicationRoot::Screens screens;
        WindowOptions windowOptions;
        std::function<void (int status)> fail;
        /** Told each step as it begins. */
        std::function<void (AppStartPhaseKind)> stepped;
    };

    /** The program's own services over the host. */
    static Services standardServices (toolkit::AppHost& host, EngineDataLoadGate::PaintObserver painted = {});

    AppStart (toolkit::AppHost& host, Services services);
    ~AppStart() override;

    /** `main`: the crash-report client, then the app start. Once. */
    void runMain();

    Outcome outcome() const noexcept { return result; }
    CrashReporter& reporter() const noexcept { return *services.reporter; }
    ApplicationRoot* root() const noexcept { return rootView; }
    FeedbackOverlay* feedback() const noexcept { return overlay; }
    kit::DialogHost& dialogs() const;
    const DeploymentSettings& deployment() const noexcept { return services.deployment; }
    const ReportUser& reportUser() const noexcept { return user; }

    /** What the shell's bars are given: the settings menu's actions ("Help page" through the
        desktop's launcher, "Give feedback" opening the form over a screenshot; the audio
        settings and the update check are not there yet) and the diagnostics menu's context. */
    SettingsMenu::Actions settingsActions() const;
    DiagnosticsMenu::Context diagnostics() const;
    /** The program's pointer over the host's channels, made at the first call. */
    kit::PointerService& pointer();

    /** The start of this process, once made (null after it ended). */
    static AppStart* current();

private:
    void runAppStart();
    void storeOpened (std::shared_ptr<toolkit::PreferenceStore> store);
    void windowReady();
    void mountRoot();
    void step (AppStartPhaseKind kind);
    /** Runs a step that may fail: its line, and false. */
    bool optionalStep (AppStartPhaseKind kind, const char* name, const std::function<void()>& work);
    bool attempt (const char* name, const std::function<void()>& work);

    toolkit::AppHost& host;
    Services services;
    ReportUser user;
    std::shared_ptr<PreferenceStoreCompletion> completion;
    std::unique_ptr<toolkit::PendingPreferenceStore> pendingStore;
    std::shared_ptr<toolkit::PreferenceStore> store;
    FeedbackOverlay* overlay = nullptr;
    ApplicationRoot* rootView = nullptr;
    std::unique_ptr<kit::PointerService> pointerService;
    Outcome result = Outcome::running;
    bool ran = false;
};
} // namespace app

template <>
struct kit::EnumNames<app::AppStartPhaseKind>
{
    static constexpr const char* type = "AppStartPhaseKind";
    static constexpr std::array members { "windowManager",   "windowOptions", "rootMounted", "cloudServices", "preferenceStore",
                                          "reportUser",      "hangSwitch",    "hangTracking", "mediaPlayer",  "zoomCursor",
                                          "engineBridge",    "rootBuilt",     "reportUserAgain" };
};
