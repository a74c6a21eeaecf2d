/*
 * Makes a child process die of a segmentation fault on the audio thread, then reads the crash
 * report it left behind. The child starts the engine and the reporter, chooses the menu item,
 * confirms the question with synthetic mouse events and lets a DeviceThread pull blocks until the
 * fault. The parent checks how the child ended and then the JSON record. The two meet only in a
 * folder named after the parent's process id.
 */
#include "engine/capi/EngineLifecycle.h"
#include "tests/real/EngineFixture.h"
#include "ui/app/DiagnosticsMenu.h"
#include "ui/app/services/CrashReporter.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/UiTestApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// The child of a death test may be this process forked or the test program run again; either
// way its parent is this process, whose id names the folder both use.
fs::path reportsFolderOf (pid_t parent)
{
    return fs::temp_directory_path() / ("mixwell-native-crash-" + std::to_string (parent));
}

// Sends a press and a release at the widget's centre. As with real Qt events, the button is named
// in both, while the set of buttons held down is already empty at the release. sendEvent delivers
// at once, so the click has been handled on return.
void click (QWidget& widget)
{
    const QPointF centre (widget.width() / 2.0, widget.height() / 2.0);
    for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease })
    {
        QMouseEvent event (type, centre, widget.mapToGlobal (centre), Qt::LeftButton,
                           type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent (&widget, &event);
    }
}
} // namespace

// The diagnostics menu's audio-thread item, confirmed, makes the engine fault on the device's
// thread at its next block: the process ends by SIGSEGV, and the record formatted at the start
// is the one report it leaves.
TEST (CrashReportRealDeathTest, TheAudioThreadItemEndsTheProgramBySegvWithOneNativeRecord)
{
    // A child that runs the test program again also passes here, but with its own id, so the
    // removal below does not touch the folder it shares with its parent.
    const auto shared = reportsFolderOf (::getpid());
    fs::remove_all (shared);
    // If the question or its button is not found, nothing is clicked and no fault follows. The
    // child then leaves through _Exit after 20 seconds with code 3, which is not a death by
    // signal, so the test fails instead of hanging.
    EXPECT_EXIT (
        {
            auto* bridge = realtests::EngineFixture::instance().startedBridge();
            app::CrashReporter reporter (reportsFolderOf (::getppid()));
            reporter.start (app::CrashReportOptions::standard ("file:crash_reports"));
            reporter.setUser ("anon-native-test");
            reporter.setTag ("anon_user_strategy", "device_hash_v1");

            QWidget window;
            window.resize (800, 600);
            kit::DialogHost dialogs (window);
            window.show();
            uitest::FakeMenuHost menus;
            app::DiagnosticsMenu::Context context;
            context.reporter = &reporter;
            context.dialogs = &dialogs;
            context.triggerTestCrash = [bridge] (bool onAudioThread) { bridge->triggerTestCrash (onAudioThread); };
            context.owner = &window;
            app::DiagnosticsMenu::open (menus, {}, context);
            menus.last().menu.choose ("Trigger audio-thread access violation");
            if (auto* question = dialogs.topDialog())
                if (auto* crash = question->findChild<kit::AppButton*> ("Crash app"))
                    click (*crash);

            realtests::DeviceThread device (*kelvo::capi::currentEngine());
            std::this_thread::sleep_for (std::chrono::seconds (20));
            std::_Exit (3);
        },
        ::testing::KilledBySignal (SIGSEGV), "");

    const QDir reports (QString::fromStdString ((shared / "crash_reports").string()));
    const auto names = reports.entryList ({ "*.json" }, QDir::Files);
    // Stops here on an empty folder, because front() below needs a name.
    ASSERT_EQ (names.size(), 1) << names.join (", ").toStdString();
    EXPECT_TRUE (names.front().startsWith ("native-"));
    QFile file (reports.filePath (names.front()));
    ASSERT_TRUE (file.open (QIODevice::ReadOnly));
    QJsonParseError error {};
    const auto event = QJsonDocument::fromJson (file.readAll(), &error).object();
    ASSERT_EQ (error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ (event["level"].toString(), "fatal");
    EXPECT_EQ (event["user"]["id"].toString(), "anon-native-test");
    EXPECT_EQ (event["tags"]["anon_user_strategy"].toString(), "device_hash_v1");
    EXPECT_TRUE (event["release"].toString().startsWith ("mixwell@"));
    // A missing or non-numeric timestamp reads as 0 and fails this bound.
    EXPECT_GT (event["timestamp"].toDouble(), 1.6e9);
    const auto exception = event["exception"]["values"].toArray().at (0);
    EXPECT_EQ (exception["type"].toString(), "SIGSEGV");
    EXPECT_FALSE (exception["mechanism"]["handled"].toBool());
    EXPECT_FALSE (exception["stacktrace"]["frames"].toArray().isEmpty());
    fs::remove_all (shared);
}
