/*
 * Runs the app's start as a fixed sequence of steps over a replaceable bundle of services. The
 * sequence has two halves: runMain and runAppStart go as far as asking for the preference store,
 * and storeOpened carries on once it is there. The halves share `completion`, which the root view
 * is given at mounting and which receives the store only after the engine bridge is up. The
 * feedback overlay made by mountRoot carries the dialogs, so code that opens one depends on that
 * step. A file-level pointer lets the home screen's builder find the start that is running.
 */
#include "ui/app/AppStart.h"

#include "toolkit/FrameClock.h"
#include "toolkit/PreferenceStore.h"
#include "toolkit/ViewController.h"
#include "ui/app/FeedbackOverlay.h"
#include "ui/app/HomePlaceholder.h"
#include "ui/app/MainPage.h"
#include "ui/app/PreferenceStoreCompletion.h"
#include "ui/app/UpdateChecker.h"
#include "ui/app/UserFeedback.h"
#include "ui/app/WindowManager.h"
#include "ui/app/services/CloudServices.h"
#include "ui/app/services/HelpLinks.h"
#include "ui/app/services/MediaPlayerLibrary.h"
#include "ui/app/services/PackageInfo.h"
#include "ui/app/services/UrlLauncher.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/PlatformPointerService.h"
#include "ui/bridge/EngineData.h"
#include "ui/kit/Cursors.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/UiTasks.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>

namespace app
{
namespace
{
    // Set by the constructor and cleared by the destructor. It is a plain pointer without a lock,
    // so it belongs to the GUI thread.
    AppStart* running = nullptr;

    void failureLine (const char* step, const QString& message)
    {
        std::fprintf (stderr, "Mixwell: %s failed: %s\n", step, message.toUtf8().constData());
    }
} // namespace

AppStart::Services AppStart::standardServices (toolkit::AppHost& host, EngineDataLoadGate::PaintObserver painted)
{
    Services services;
    services.deployment = DeploymentSettings::shipped();
    services.windowManager = std::make_unique<HostWindowManager> (host);
    services.reporter = std::make_unique<CrashReporter>();
    // Reads the deployment filled in above, so that assignment has to come first.
    services.reportOptions = CrashReportOptions::standard (services.deployment.crashReportDsn);
    services.initialiseCloud = CloudServices::initialiseDefaultApp;
    services.readAppSettings = [] { return CloudServices::documents().read (QStringLiteral ("settings"), QStringLiteral ("settings")); };
    services.openStore = [] { return std::make_unique<toolkit::PendingPreferenceStore>(); };
    services.initialiseMedia = MediaPlayerLibrary::initialise;
    // Holds the host by reference: the host must outlive these services.
    services.makeZoomCursor = [&host] { kit::Cursors::makeZoom (host.window().devicePixelRatioF()); };
    services.obtainBridge = [] (std::string* failure) { return bridge::AudioEngineBridge::instance (failure) != nullptr; };
    services.machineIdentifier = machineIdentifier;
    services.screens.loadEngineData = [] { bridge::loadEngineDataFromDisk(); };
    // Looks the start up when the home screen is built instead of capturing it, because this
    // function runs before the AppStart that receives the services exists. Without an engine or a
    // start the placeholder is shown, and it may be given a null engine.
    services.screens.buildHome = [] (bridge::UiPreferences& preferences) -> std::unique_ptr<QWidget> {
        auto* engine = bridge::AudioEngineBridge::existing();
        auto* start = AppStart::current();
        if (engine == nullptr || start == nullptr)
            return std::make_unique<HomePlaceholder> (engine, preferences);
        MainPage::Hooks page;
        page.settings = start->settingsActions();
        page.quit = [] { QCoreApplication::quit(); };
        page.diagnostics = [start] (kit::MenuHost& menus, QPoint at) { DiagnosticsMenu::open (menus, at, start->diagnostics()); };
        return std::make_unique<MainPage> (
            MainPage::Services { *engine, preferences, start->dialogs(), nullptr, toolkit::FrameClock::shared(), &start->pointer() },
            std::move (page));
    };
    services.screens.painted = std::move (painted);
    services.fail = [] (int status) { QCoreApplication::exit (status); };
    return services;
}

// `given` is already moved from when `user` is built, so the identifier is taken from the member.
// This relies on `services` being declared before `user` in the class; swapping them would read an
// unconstructed member.
AppStart::AppStart (toolkit::AppHost& appHost, Services given)
    : QObject (&appHost.contentArea()), host (appHost), services (std::move (given)), user (services.machineIdentifier)
{
    // The other methods dereference the reporter without a check, so one must exist from here on.
    if (services.reporter == nullptr)
        services.reporter = std::make_unique<CrashReporter>();
    running = this;
}

AppStart::~AppStart()
{
    // If a newer start has taken the pointer over, the end of the older one must not clear it.
    if (running == this)
        running = nullptr;
}

AppStart* AppStart::current()
{
    return running;
}

kit::DialogHost& AppStart::dialogs() const
{
    // Needs the overlay, so it may be called only after mountRoot; diagnostics() can be called
    // earlier because it checks for null.
    return overlay->dialogs();
}

SettingsMenu::Actions AppStart::settingsActions() const
{
    SettingsMenu::Actions actions;
    actions.version = PackageInfo::version();
    // The menu may hold these actions longer than the widgets live. The QPointers turn null when
    // the overlay or the window is destroyed, and the action then does nothing.
    actions.checkForUpdates = [overlay = QPointer<FeedbackOverlay> (overlay), window = QPointer<QWidget> (&host.window())] {
        if (overlay != nullptr)
            checkForUpdates (overlay->dialogs(), [window] {
                if (window != nullptr)
                    window->close();
            }, true);
    };
    actions.helpPage = [base = services.deployment.webBase] { openHelpPage (UrlLauncher::system(), base); };
    actions.giveFeedback = [overlay = QPointer<FeedbackOverlay> (overlay)] {
        if (overlay != nullptr)
            overlay->open();
    };
    return actions;
}

kit::PointerService& AppStart::pointer()
{
    if (pointerService == nullptr)
        pointerService = std::make_unique<bridge::PlatformPointerService> (host.plugins().messenger());
    return *pointerService;
}

DiagnosticsMenu::Context AppStart::diagnostics() const
{
    DiagnosticsMenu::Context context;
    context.reporter = services.reporter.get();
    context.dialogs = overlay != nullptr ? &overlay->dialogs() : nullptr;
    // Looks the bridge up at the time of the click; before one exists the action does nothing.
    context.triggerTestCrash = [] (bool onAudioThread) {
        if (auto* bridge = bridge::AudioEngineBridge::existing())
            bridge->triggerTestCrash (onAudioThread);
    };
    context.owner = overlay;
    return context;
}

void AppStart::step (AppStartPhaseKind kind)
{
    if (services.stepped)
        services.stepped (kind);
}

bool AppStart::optionalStep (AppStartPhaseKind kind, const char* name, const std::function<void()>& work)
{
    // The step is announced before its work runs, so an observer sees it even when the work fails
    // or is empty.
    step (kind);
    return attempt (name, work);
}

bool AppStart::attempt (const char* name, const std::function<void()>& work)
{
    try
    {
        // An unset service counts as success: attempt returns true and writes no line.
        if (work)
            work();
        return true;
    }
    catch (...)
    {
        // Drops the description up to its first ": " and keeps the rest, later separators
        // included: "Error: open: denied" is written as "open: denied".
        failureLine (name, kit::UiTasks::describe (std::current_exception()).section (QStringLiteral (": "), 1));
        return false;
    }
}

void AppStart::runMain()
{
    // Sets the flag and tests its old value in one go; a second call returns before touching the
    // reporter.
    if (std::exchange (ran, true))
        return;
    // The client's hold on the UI: an exception escaping a UI task is reported, not fatal.
    services.reporter->handleUiTaskFailures();
    services.reporter->handleWorkerFailures();
    try
    {
        // The two failure handlers are installed before this call, so they stay in place when it
        // throws.
        services.reporter->start (services.reportOptions);
    }
    catch (const std::exception& error)
    {
        std::fprintf (stderr, "Mixwell: crash reports are off: %s\n", error.what());
    }
    runAppStart();
}

void AppStart::runAppStart()
{
    auto& window = *services.windowManager;
    optionalStep (AppStartPhaseKind::windowManager, "window manager", [&] { window.initialise(); });
    // `window` is captured by reference only for the synchronous call; the ready action captures
    // `this`, since it may run after this function has returned.
    optionalStep (AppStartPhaseKind::windowOptions, "window options",
                  [&] { window.waitUntilReadyToShow (services.windowOptions, [this] { windowReady(); }); });

    step (AppStartPhaseKind::rootMounted);
    // Not an optional step: storeOpened needs the completion made here, so an exception is not
    // swallowed.
    mountRoot();

    optionalStep (AppStartPhaseKind::cloudServices, "cloud services", [this] {
        if (services.initialiseCloud)
            services.initialiseCloud (services.deployment.cloud);
    });

    step (AppStartPhaseKind::preferenceStore);
    // Kept in a member so that the pending opening outlives this function.
    pendingStore = services.openStore ? services.openStore() : std::make_unique<toolkit::PendingPreferenceStore>();
    pendingStore->whenOpened ([this] (std::shared_ptr<toolkit::PreferenceStore> opened) { storeOpened (std::move (opened)); });
}

void AppStart::storeOpened (std::shared_ptr<toolkit::PreferenceStore> opened)
{
    // Kept for the start's lifetime, because the task posted at the end uses it again.
    store = std::move (opened);
    optionalStep (AppStartPhaseKind::reportUser, "crash report user", [this] { user.set (*services.reporter, *store); });

    // Any failure to read the switch (no cloud, no document, not a truth value) is "off".
    step (AppStartPhaseKind::hangSwitch);
    bool trackHangs = false;
    try
    {
        if (services.readAppSettings)
        {
            const auto field = services.readAppSettings().value (QStringLiteral ("track_app_hangs"));
            // A missing field, the number 1 and the string "true" all leave tracking off. Unlike
            // an optional step, a failed read writes no line.
            trackHangs = field.isBool() && field.toBool();
        }
    }
    catch (...)
    {
    }
    step (AppStartPhaseKind::hangTracking);
    if (trackHangs)
        services.reporter->resumeAppHangTracking();
    else
        services.reporter->pauseAppHangTracking();

    optionalStep (AppStartPhaseKind::mediaPlayer, "media playback", services.initialiseMedia);
    optionalStep (AppStartPhaseKind::zoomCursor, "zoom cursor", services.makeZoomCursor);

    step (AppStartPhaseKind::engineBridge);
    std::string failure;
    // An unset service counts as a failed bridge, with an empty failure text.
    const bool bridged = services.obtainBridge ? services.obtainBridge (&failure) : false;
    if (! bridged)
    {
        // The accessor has written its line; the report says why the app ended.
        services.reporter->captureMessage (QStringLiteral ("The engine bridge did not start: ") + QString::fromStdString (failure),
                                           CrashReporter::Level::fatal);
        // Set before fail runs, so code called from there already sees the outcome. Returning here
        // leaves `completion` without a store, and the root goes on waiting.
        result = Outcome::failed;
        if (services.fail)
            services.fail (1);
        return;
    }

    step (AppStartPhaseKind::rootBuilt);
    // Must follow the bridge step: the home screen's builder asks for the existing bridge and
    // would fall back to the placeholder without one.
    completion->complete (store);
    result = Outcome::started;

    kit::UiTasks::after (0, this, [this] {
        step (AppStartPhaseKind::reportUserAgain);
        user.set (*services.reporter, *store);
    });
}

void AppStart::mountRoot()
{
    completion = std::make_shared<PreferenceStoreCompletion>();
    auto& content = host.contentArea();
    // A widget can have only one layout, so one already on the content area is reused.
    auto* layout = content.layout() != nullptr ? content.layout() : new QVBoxLayout (&content);
    layout->setContentsMargins (0, 0, 0, 0);
    overlay = new FeedbackOverlay ([this] (const QString& message, const QByteArray& png) {
        sendUserFeedback (*services.reporter, message, png);
    });
    layout->addWidget (overlay);
    // The overlay is assigned before the root is made, because the home screen's builder reaches
    // the dialogs through it.
    rootView = new ApplicationRoot (completion, services.screens);
    overlay->setRoot (rootView);
}

void AppStart::windowReady()
{
    auto& window = *services.windowManager;
    // A call that fails leaves the window where it is; it is shown all the same.
    attempt ("window placement", [&] { window.placeTopCentre(); });
    attempt ("window show", [&] { window.show(); });
    attempt ("window focus", [&] { window.focus(); });
    // The handle is null until the native window exists; the cursors then get no screen updates.
    // With `this` as context the connection ends with the start.
    if (auto* handle = host.window().windowHandle())
        QObject::connect (handle, &QWindow::screenChanged, this, [handle] { kit::Cursors::devicePixelRatioChanged (handle->devicePixelRatio()); });
}
} // namespace app
