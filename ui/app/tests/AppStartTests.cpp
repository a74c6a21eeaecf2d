/*
 * Tests the app's start from runMain to the first painted home screen, over a fake host and a fake
 * engine. AppStartTest::services() builds start services that append their names to `log`, while
 * the `stepped` callback collects the phase kinds in `steps`. A test may change a service, then
 * runs start() and waits on the event loop for home or for the failed outcome. startAfresh()
 * repeats this for several cases within one test and returns what went to stderr. The last test
 * checks the zoom cursor's scaling without a start.
 */
#include "toolkit/PreferenceStore.h"
#include "ui/app/AppStart.h"
#include "ui/app/FeedbackOverlay.h"
#include "ui/app/HomePlaceholder.h"
#include "ui/app/MainApp.h"
#include "ui/app/WindowManager.h"
#include "ui/app/services/CloudServices.h"
#include "ui/bridge/ConnectivityModel.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/kit/Cursors.h"
#include "ui/testing/FakeAppHost.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/UiTestApp.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using app::AppStartPhaseKind;

// The real window manager over the fake host, with every call logged and any one made to fail.
class RecordingWindow : public app::WindowManager
{
public:
    RecordingWindow (toolkit::AppHost& host, std::vector<std::string>& log) : real (host), log (log) {}

    void initialise() override { call ("initialise", [&] { real.initialise(); }); }
    void waitUntilReadyToShow (const app::WindowOptions& options, std::function<void()> ready) override
    {
        // Capturing by reference holds because call() runs the work before it returns; only
        // `ready` has to outlive this function, so it is moved on.
        call ("waitUntilReadyToShow", [&] { real.waitUntilReadyToShow (options, std::move (ready)); });
    }
    void placeTopCentre() override { call ("placeTopCentre", [&] { real.placeTopCentre(); }); }
    void show() override { call ("show", [&] { real.show(); }); }
    void focus() override { call ("focus", [&] { real.focus(); }); }

    // The bare method name of the call to refuse, such as "placeTopCentre", without the "window."
    // that the log adds. Left unset, it matches no call.
    std::string failing;

private:
    // Logs the call before anything else, so a refused one still shows in the log. The throw comes
    // before the work, so the real manager is not touched by a refused call.
    void call (const std::string& name, const std::function<void()>& work)
    {
        log.push_back ("window." + name);
        if (name == failing)
            throw std::runtime_error ("the window manager refused " + name);
        work();
    }

    app::HostWindowManager real;
    std::vector<std::string>& log;
};

class AppStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side apart. Tests of one process
        // share the path, so what an earlier one left is removed first.
        folder = fs::temp_directory_path() / ("mixwell-start-" + std::to_string (::getpid()));
        fs::remove_all (folder);
        fs::create_directories (folder);
        // The default cloud app and the cursors outlive a single start. Without this, the app made
        // with another key in one case would make the cloud step of the next case fail too.
        app::CloudServices::forgetForTesting();
        kit::Cursors::forgetForTesting();
        uitest::FakeEngine::instance().reset();
        host = std::make_unique<uitest::FakeAppHost>();
    }
    void TearDown() override
    {
        host.reset();
        uitest::FakeEngine::instance().reset();
        fs::remove_all (folder);
    }

    // Services that log every step and call; each may be replaced before the start.
    app::AppStart::Services services()
    {
        app::AppStart::Services made;
        auto window = std::make_unique<RecordingWindow> (*host, log);
        // The start takes ownership of the window just below; this plain pointer lets a test set
        // `failing` afterwards.
        recordingWindow = window.get();
        made.windowManager = std::move (window);
        made.reporter = std::make_unique<app::CrashReporter> (folder);
        // A relative folder, so the reports land under the reporter's data root, here the test's
        // own folder, and go away with it.
        made.reportOptions = app::CrashReportOptions::standard ("file:crash_reports");
        made.deployment.cloud.apiKey = "key";
        made.deployment.cloud.storageBucket = "bucket";
        made.initialiseCloud = [this] (const app::DeploymentSettings::Cloud& options) {
            log.push_back ("cloud");
            app::CloudServices::initialiseDefaultApp (options);
        };
        made.readAppSettings = [this] {
            // "document" marks the reading of the settings document that holds the hang-tracking
            // switch; here the switch is on.
            log.push_back ("document");
            return QJsonObject { { "track_app_hangs", true } };
        };
        made.openStore = [this] {
            log.push_back ("store");
            return std::make_unique<toolkit::PendingPreferenceStore> (folder / "ui_preferences.json");
        };
        made.initialiseMedia = [this] { log.push_back ("media"); };
        made.makeZoomCursor = [this] { log.push_back ("cursor"); };
        made.obtainBridge = [this] (std::string*) {
            log.push_back ("bridge");
            return true;
        };
        // Fixed, so that the user id hashed from it is the same on every machine.
        made.machineIdentifier = [] { return QString ("ab12"); };
        made.screens.loadEngineData = [this] { log.push_back ("load"); };
        made.screens.buildHome = [] (bridge::UiPreferences& preferences) -> std::unique_ptr<QWidget> {
            return std::make_unique<app::HomePlaceholder> (nullptr, preferences);
        };
        made.screens.painted = [this] (const QString& screen) {
            // Other screens may be painted on the way; only home is logged, since reachedHome()
            // waits for it.
            if (screen == "home")
                log.push_back ("home");
        };
        made.screens.makeConnectivity = [] {
            return std::make_unique<bridge::ConnectivityModel> ([] { return bridge::ConnectivityModel::Reachability::unknown; });
        };
        // Records the status where the app would end, so a failed start can be examined in the
        // same process.
        made.fail = [this] (int status) { log.push_back ("fail " + std::to_string (status)); };
        made.stepped = [this] (AppStartPhaseKind kind) { steps.push_back (kind); };
        return made;
    }

    // Returns once runMain() does, which is before home is reached: the later steps need the event
    // loop, so callers wait with reachedHome() or waitUntil().
    app::AppStart& start (app::AppStart::Services made)
    {
        auto* started = new app::AppStart (*host, std::move (made));
        started->runMain();
        return *started;
    }

    // The result of one start. `home` is false when the wait gave up, and `output` holds the
    // stderr text up to that moment.
    struct Run
    {
        app::AppStart& start;
        bool home;
        std::string output;
    };

    /** A start in a new host and folder, its services changed by `change`, until home is
        reached (or the wait gives up), with what it wrote to stderr. */
    Run startAfresh (const std::function<void (app::AppStart::Services&)>& change)
    {
        // The framework calls SetUp and TearDown once a test, but a test with several cases needs
        // them for each case. The framework's own TearDown then clears up after the last one.
        TearDown();
        SetUp();
        // reachedHome() wants exactly one "home", so an entry left by the case before would make
        // the count 2 and the wait fail.
        log.clear();
        auto made = services();
        // Must follow services(): the change overrides its defaults, and the window case sets
        // `failing` through `recordingWindow`, which services() has just assigned.
        change (made);
        ::testing::internal::CaptureStderr();
        auto& started = start (std::move (made));
        // Waits with the capture still on, so that lines written by steps run from the event loop
        // are caught as well.
        const bool home = reachedHome();
        return { started, home, ::testing::internal::GetCapturedStderr() };
    }

    bool reachedHome()
    {
        // Exactly one: a home screen reported twice before the check does not pass as reached.
        return uitest::UiTestApp::waitUntil ([this] { return std::count (log.begin(), log.end(), "home") == 1; });
    }

    // Picks out the app's own lines, each from "Mixwell:" to the end of its line, so that messages
    // of Qt or other libraries on stderr do not disturb the comparison.
    static std::vector<std::string> mixwellLines (const std::string& output)
    {
        std::vector<std::string> lines;
        std::size_t at = 0;
        while ((at = output.find ("Mixwell:", at)) != std::string::npos)
        {
            const auto end = output.find ('\n', at);
            lines.push_back (output.substr (at, end - at));
            // When the last line has no newline, `end` is npos: substr takes the rest, and the
            // next find starts at npos and ends the loop.
            at = end;
        }
        return lines;
    }

    fs::path folder;
    std::unique_ptr<uitest::FakeAppHost> host;
    RecordingWindow* recordingWindow = nullptr;
    std::vector<std::string> log;
    std::vector<AppStartPhaseKind> steps;
};
} // namespace

TEST_F (AppStartTest, TheStepsRunInOrderAndTheRootStaysEmptyUntilTheStoreIsHandedOver)
{
    auto& started = start (services());
    // What runs before the store has opened: the window set up, the root mounted, the cloud.
    EXPECT_EQ (started.root()->preferences(), nullptr);
    ASSERT_TRUE (reachedHome());
    EXPECT_EQ (started.outcome(), app::AppStart::Outcome::started);
    // Home can be painted before the last step has been told, so this waits for all 13 before
    // comparing.
    uitest::UiTestApp::waitUntil ([this] { return steps.size() == 13; });

    const std::vector<AppStartPhaseKind> expected {
        AppStartPhaseKind::windowManager,  AppStartPhaseKind::windowOptions, AppStartPhaseKind::rootMounted,
        AppStartPhaseKind::cloudServices,  AppStartPhaseKind::preferenceStore, AppStartPhaseKind::reportUser,
        AppStartPhaseKind::hangSwitch,     AppStartPhaseKind::hangTracking,    AppStartPhaseKind::mediaPlayer,
        AppStartPhaseKind::zoomCursor,     AppStartPhaseKind::engineBridge,    AppStartPhaseKind::rootBuilt,
        AppStartPhaseKind::reportUserAgain,
    };
    // Compared as texts, so that a failure prints the names of the steps.
    std::vector<QString> texts;
    for (const auto kind : steps)
        texts.push_back (kit::enumText (kind));
    std::vector<QString> expectedTexts;
    for (const auto kind : expected)
        expectedTexts.push_back (kit::enumText (kind));
    EXPECT_EQ (texts, expectedTexts);

    // The services in the steps' order; the window-ready action runs from the event loop,
    // once the steps that did not wait for it have run, and the data load only after the root.
    const std::vector<std::string> calls { "window.initialise", "window.waitUntilReadyToShow", "cloud", "store" };
    // Only these four have a fixed place at the front of the log. The rest is compared in pairs,
    // because the window's calls come from the event loop and may fall between the other steps.
    EXPECT_TRUE (std::equal (calls.begin(), calls.end(), log.begin())) << ::testing::PrintToString (log);
    // A call that was not logged gets log.size(), which is past every real position, so it fails
    // as the left side of a comparison.
    const auto position = [this] (const std::string& call) { return std::find (log.begin(), log.end(), call) - log.begin(); };
    EXPECT_LT (position ("window.placeTopCentre"), position ("window.show"));
    EXPECT_LT (position ("window.show"), position ("window.focus"));
    EXPECT_LT (position ("document"), position ("media"));
    EXPECT_LT (position ("media"), position ("cursor"));
    EXPECT_LT (position ("cursor"), position ("bridge"));
    EXPECT_LT (position ("bridge"), position ("load"));
    EXPECT_EQ (host->showCount(), 1);

    // One user for the process, set twice, with the switch on: tracking runs.
    EXPECT_EQ (started.reporter().user().toStdString(), "anon-71f732a4ee0d40afa2ea4967c07240b50dc36b5140e42e076ceffe2a3889170b");
    EXPECT_EQ (started.reporter().tags().at ("anon_user_strategy"), "device_hash_v1");
    EXPECT_TRUE (started.reporter().appHangTrackingRunning());
    EXPECT_NE (started.root()->connectivity(), nullptr);
    EXPECT_TRUE (started.root()->connectivity()->online());

    // What the shell's bars are handed: "Give feedback" opens the form over the app.
    const auto settings = started.settingsActions();
    EXPECT_FALSE (settings.audioSettings);
    EXPECT_TRUE (settings.checkForUpdates);
    settings.giveFeedback();
    EXPECT_TRUE (started.feedback()->isOpen());
    const auto diagnostics = started.diagnostics();
    EXPECT_EQ (diagnostics.reporter, &started.reporter());
    EXPECT_EQ (diagnostics.dialogs, &started.dialogs());
}

// The window as the options set it, placed at the top centre of the screen's available area.
TEST_F (AppStartTest, TheWindowOpensAtItsSizeAndTitleAtTheTopCentre)
{
    start (services());
    ASSERT_TRUE (reachedHome());
    auto& window = host->window();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ (window.size(), QSize (1280, 900));
    EXPECT_EQ (window.minimumSize(), QSize (1152, 700));
    EXPECT_EQ (window.windowTitle(), "Mixwell");
    // Centred across the available area, not the whole screen: an area 1920 wide that starts at 0
    // gives x = 320. The y is the area's top, so a panel above it pushes the window down.
    EXPECT_EQ (window.x(), area.x() + (area.width() - 1280) / 2);
    EXPECT_EQ (window.y(), area.y());
    EXPECT_TRUE (window.isVisible());
}

// The cloud unreachable (or a switch that is not true) is an ordinary start with hang
// tracking paused, and no line: every start without a cloud root reads nothing.
TEST_F (AppStartTest, AnOfflineStartPausesHangTrackingAndStartsWithoutALine)
{
    struct Case
    {
        const char* name;
        std::function<QJsonObject()> read;
        bool running;
    };
    // Only the JSON boolean true turns tracking on. The text "true", a missing key and a failed
    // read all leave it paused.
    const Case cases[] = {
        { "unreachable", [] () -> QJsonObject { return app::DocumentStore().read ("settings", "settings"); }, false },
        { "a text", [] { return QJsonObject { { "track_app_hangs", "true" } }; }, false },
        { "absent", [] { return QJsonObject {}; }, false },
        { "on", [] { return QJsonObject { { "track_app_hangs", true } }; }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto run = startAfresh ([&c] (app::AppStart::Services& made) { made.readAppSettings = c.read; });
        ASSERT_TRUE (run.home);
        EXPECT_EQ (run.start.outcome(), app::AppStart::Outcome::started);
        EXPECT_EQ (run.start.reporter().appHangTrackingRunning(), c.running);
        // Being offline is no failure, so not even one line may be written.
        EXPECT_TRUE (mixwellLines (run.output).empty()) << run.output;
    }
}

// A step that fails on its own leaves its service off with one line, and the app reaches home.
TEST_F (AppStartTest, AFailingOptionalStepWritesOneLineAndTheStartGoesOn)
{
    struct Case
    {
        const char* name;
        std::function<void (app::AppStart::Services&)> breakIt;
        std::string line;
    };
    // Each case breaks one step and names the whole line expected from it.
    const Case cases[] = {
        { "media",
          [] (auto& s) { s.initialiseMedia = [] { throw std::runtime_error ("raised again"); }; },
          "Mixwell: media playback failed: raised again" },
        { "no zoom cursor asset",
          [] (auto& s) { s.makeZoomCursor = [] { kit::Cursors::make ("assets/icons/no_such_cursor.png", kit::Cursors::zoomHotSpot, 1.0); }; },
          "Mixwell: zoom cursor failed: Unable to load asset: assets/icons/no_such_cursor.png" },
        { "unknown pixel ratio",
          [] (auto& s) { s.makeZoomCursor = [] { kit::Cursors::make ("assets/icons/logo.svg", kit::Cursors::zoomHotSpot, std::nan ("")); }; },
          "Mixwell: zoom cursor failed: Unknown DevicePixelRatio in asset" },
        { "cloud app of another key",
          [] (auto&) {
              // Runs after SetUp has forgotten the default app and before the start, so the
              // start's own options, with the key "key", meet an app that already has the key
              // "another".
              app::DeploymentSettings::Cloud other;
              other.apiKey = "another";
              app::CloudServices::initialiseDefaultApp (other);
          },
          "Mixwell: cloud services failed: the default app exists with another API key or storage bucket" },
        { "no DSN", [] (auto& s) { s.reportOptions.dsn.clear(); }, "Mixwell: crash reports are off: DSN is required." },
        { "window placement", [this] (auto&) { recordingWindow->failing = "placeTopCentre"; },
          "Mixwell: window placement failed: the window manager refused placeTopCentre" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto run = startAfresh (c.breakIt);
        EXPECT_TRUE (run.home);
        EXPECT_EQ (run.start.outcome(), app::AppStart::Outcome::started);
        // Compares the whole list, so a second line, from a step upset by the broken one, fails
        // the case as well.
        EXPECT_EQ (mixwellLines (run.output), std::vector<std::string> { c.line }) << run.output;
        // A window the manager could not place is shown all the same.
        EXPECT_TRUE (host->window().isVisible());
    }
}

TEST_F (AppStartTest, ABridgeThatDoesNotStartEndsTheStartBeforeTheRootIsBuilt)
{
    auto made = services();
    // The bridge reports its failure through the pointer and by returning false; it does not
    // throw.
    made.obtainBridge = [this] (std::string* failure) {
        log.push_back ("bridge");
        *failure = "Mixwell: engine function not found: playTestSound";
        return false;
    };
    auto& started = start (std::move (made));
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return started.outcome() == app::AppStart::Outcome::failed; }));
    // The last entry, so no service logged anything after the start gave up.
    EXPECT_EQ (log.back(), "fail 1");
    // Still null, as the store is not handed to the root when the bridge fails.
    EXPECT_EQ (started.root()->preferences(), nullptr);
    EXPECT_EQ (std::count (log.begin(), log.end(), "load"), 0);
    // The failing step is told to `stepped` too, but rootBuilt never follows it.
    EXPECT_EQ (steps.back(), AppStartPhaseKind::engineBridge);
}

// The zoom cursor's hot spot is (4, 8) logical pixels, scaled to the display's pixels.
TEST (ZoomCursor, TheHotSpotAndBitmapScaleWithThePixelRatio)
{
    // This test has no fixture to clear the cursors, so it does so itself, here and at the end,
    // and neither takes over nor leaves any.
    kit::Cursors::forgetForTesting();
    struct Case
    {
        double ratio;
        QPoint hotSpot;
    };
    // The bitmap at ratio 1 is the measure for the others.
    const auto& plain = kit::Cursors::make ("assets/icons/logo.svg", kit::Cursors::zoomHotSpot, 1.0);
    // At 1.5 the point (4, 8) becomes (6, 12), still whole pixels, so the cases do not depend on
    // rounding.
    for (const auto& c : { Case { 1.0, { 4, 8 } }, Case { 2.0, { 8, 16 } }, Case { 1.5, { 6, 12 } } })
    {
        SCOPED_TRACE (c.ratio);
        const auto& made = kit::Cursors::make ("assets/icons/logo.svg", kit::Cursors::zoomHotSpot, c.ratio);
        EXPECT_EQ (made.hotSpot, c.hotSpot);
        EXPECT_EQ (made.cursor.hotSpot(), c.hotSpot);
        EXPECT_EQ (made.pixels, (plain.pixels * c.ratio));
    }
    // NaN needs its own case: it is false in every ordered comparison, so a plain test for a ratio
    // of zero or less would let it through.
    for (const double unusable : { 0.0, -1.0, std::nan ("") })
        EXPECT_THROW (kit::Cursors::make ("assets/icons/logo.svg", kit::Cursors::zoomHotSpot, unusable), std::runtime_error);
    kit::Cursors::forgetForTesting();
}
