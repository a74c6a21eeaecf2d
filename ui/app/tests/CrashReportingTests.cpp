/*
 * Checks crash reporting from the choice of a user id to the event on disk, with a fake engine and
 * a folder per process. Most of the tests start a reporter with a file address, act through it,
 * the diagnostics menu, a worker or the feedback form, and then read back the JSON files as the
 * evidence. Failures come in by three routes, a UI task, a background worker and std::terminate,
 * and the event's mechanism tells them apart. The handlers for UI tasks and workers must be
 * switched on before the failing work is sent. The hang watchdog is tested on its own with short
 * real-time limits.
 */
#include "toolkit/PreferenceStore.h"
#include "toolkit/Worker.h"
#include "ui/app/DiagnosticsMenu.h"
#include "ui/app/FeedbackOverlay.h"
#include "ui/app/UserFeedback.h"
#include "ui/app/services/CrashReporter.h"
#include "ui/app/services/CrashUserId.h"
#include "ui/app/services/HangWatchdog.h"
#include "ui/app/services/PackageInfo.h"
#include "ui/bridge/Bound.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/UiTestApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using uitest::FakeEngine;

// Owns the folder, the preference store and the reporter of one test. FakeEngine is one shared
// instance, so it is reset both before and after a test to keep settings and recorded calls from
// leaking into the next.
class CrashReporting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("mixwell-reports-" + std::to_string (::getpid()));
        fs::remove_all (folder);
        fs::create_directories (folder);
        FakeEngine::instance().reset();
        store = toolkit::PreferenceStore::load (folder / "ui_preferences.json");
    }
    void TearDown() override
    {
        // The reporter and the store both work inside the folder, so they go before it is deleted.
        reporter.reset();
        store.reset();
        FakeEngine::instance().reset();
        fs::remove_all (folder);
    }

    // Starts a reporter that writes into crash_reports below the test's folder. The reference is
    // valid until TearDown or the next call, which replaces the reporter.
    app::CrashReporter& started()
    {
        reporter = std::make_unique<app::CrashReporter> (folder);
        reporter->start (app::CrashReportOptions::standard ("file:crash_reports"));
        return *reporter;
    }

    // The events written so far, each parsed (a file that does not parse fails the test).
    std::vector<QJsonObject> events() const
    {
        std::vector<QJsonObject> parsed;
        const QDir reports (QString::fromStdString ((folder / "crash_reports").string()));
        // Sorted by file name. Tests that take back() as the newest event rely on the names
        // sorting in the order of writing.
        for (const auto& name : reports.entryList ({ "*.json" }, QDir::Files, QDir::Name))
        {
            QFile file (reports.filePath (name));
            EXPECT_TRUE (file.open (QIODevice::ReadOnly)) << name.toStdString();
            const auto document = QJsonDocument::fromJson (file.readAll());
            EXPECT_TRUE (document.isObject()) << name.toStdString();
            parsed.push_back (document.object());
        }
        return parsed;
    }

    // Sends a left press and release to the widget's centre. sendEvent delivers at once, so the
    // click's direct effects are there on return. On the release the set of buttons still held is
    // empty, as with a real mouse.
    static void click (QWidget& widget)
    {
        const QPointF centre (widget.width() / 2.0, widget.height() / 2.0);
        for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease })
        {
            QMouseEvent event (type, centre, widget.mapToGlobal (centre), Qt::LeftButton,
                               type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent (&widget, &event);
        }
    }

    fs::path folder;
    std::shared_ptr<toolkit::PreferenceStore> store;
    std::unique_ptr<app::CrashReporter> reporter;
};
} // namespace

TEST_F (CrashReporting, TheAnonymousIdIsTheMachinesDigestOrOneRandomIdKeptInTheStore)
{
    // With a machine identifier: its digest, and nothing stored.
    FakeEngine::instance().setText ("uniqueDeviceId", "ab12");
    // The whole id is compared, so a change in how the digest is made fails here; it would give
    // known machines a new user.
    EXPECT_EQ (app::anonymousCrashUserId (app::machineIdentifier(), *store).toStdString(),
               "anon-71f732a4ee0d40afa2ea4967c07240b50dc36b5140e42e076ceffe2a3889170b");
    EXPECT_FALSE (store->contains (app::anonymousUserIdKey));
    EXPECT_EQ (FakeEngine::instance().freshTextsOutstanding(), 0);

    // Without one: a version-4 UUID, kept, and the same one the next time.
    FakeEngine::instance().setText ("uniqueDeviceId", "");
    const QString made = app::anonymousCrashUserId (app::machineIdentifier(), *store);
    // 41 characters: 5 for "anon-" and 36 for the UUID.
    ASSERT_EQ (made.size(), 41);
    EXPECT_TRUE (made.startsWith ("anon-"));
    const QString uuid = made.mid (5);
    // With groups of 8, 4, 4, 4 and 12 digits the dashes stand at 8, 13, 18 and 23. Position 14
    // opens the third group and holds the version, and position 19 opens the fourth and holds the
    // variant, one of 8, 9, a or b.
    EXPECT_EQ (uuid.at (14), QLatin1Char ('4'));
    EXPECT_TRUE (QStringLiteral ("89ab").contains (uuid.at (19)));
    for (const int dash : { 8, 13, 18, 23 })
        EXPECT_EQ (uuid.at (dash), QLatin1Char ('-'));
    EXPECT_EQ (QString::fromStdString (store->getString (app::anonymousUserIdKey).value_or ("")), made);
    EXPECT_EQ (app::anonymousCrashUserId ({}, *store), made);
    // A fresh random id differs, so the equal ids above came from the store and not from a fixed
    // value.
    EXPECT_NE (app::newRandomCrashUserId(), made);
}

// The start sets the user twice; before the store was there, a machine without an identifier
// made two random users in one start. One id per process, whatever is kept or not.
TEST_F (CrashReporting, TheReportUserIsOneIdPerProcessWithItsTag)
{
    auto& client = started();
    int notices = 0;
    client.addScopeObserver ([&notices] { ++notices; });
    // The identifier source returns an empty string, so the id has to be a random one.
    app::ReportUser user ([] { return QString(); });
    const QString first = user.set (client, *store);
    // With the stored id gone, a second look in the store would make a new user; equal ids show
    // that ReportUser keeps the first one itself.
    store->remove (app::anonymousUserIdKey);
    const QString second = user.set (client, *store);
    EXPECT_EQ (first, second);
    EXPECT_EQ (client.user(), first);
    EXPECT_EQ (client.tags().at ("anon_user_strategy"), "device_hash_v1");
    // The user, then the tag, each told: two notices a setting.
    EXPECT_EQ (notices, 4);
}

TEST_F (CrashReporting, AnEventCarriesTheReleaseTheScopeAndItsLevel)
{
    auto& client = started();
    client.setUser ("anon-test");
    client.setTag ("anon_user_strategy", "device_hash_v1");
    const QString id = client.captureMessage ("hello", app::CrashReporter::Level::warning);
    // Read straight after the capture with no wait, so the event must be on disk when
    // captureMessage returns.
    const auto written = events();
    ASSERT_EQ (written.size(), 1u);
    const auto& event = written[0];
    EXPECT_EQ (event["event_id"].toString(), id);
    EXPECT_EQ (event["release"].toString(), "mixwell@" + app::PackageInfo::version());
    EXPECT_EQ (event["environment"].toString(), "prod");
    EXPECT_EQ (event["dist"].toString(), "direct");
    EXPECT_EQ (event["level"].toString(), "warning");
    EXPECT_EQ (event["user"]["id"].toString(), "anon-test");
    EXPECT_EQ (event["tags"]["anon_user_strategy"].toString(), "device_hash_v1");
    EXPECT_EQ (event["message"]["formatted"].toString(), "hello");
    EXPECT_DOUBLE_EQ (event["sdk"]["options"]["traces_sample_rate"].toDouble(), 1.0);
}

TEST_F (CrashReporting, AReporterWithoutAServiceAddressRefusesToStartAndWritesNothing)
{
    // A reporter of its own, because started() supplies a working address.
    app::CrashReporter client (folder);
    try
    {
        client.start (app::CrashReportOptions::standard (""));
        // FAIL() leaves the test here if start did not throw, so the checks below run only after a
        // refusal.
        FAIL() << "started without a DSN";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ (error.what(), "DSN is required.");
    }
    EXPECT_FALSE (client.isStarted());
    // An empty id is how a caller learns that nothing was recorded; capturing before a start
    // neither throws nor writes.
    EXPECT_TRUE (client.captureMessage ("lost").isEmpty());
    // An https address is refused like an empty one, and the same object can be asked to start
    // again after a refusal.
    EXPECT_THROW (client.start (app::CrashReportOptions::standard ("https://example.invalid/1")), std::runtime_error);
    EXPECT_FALSE (fs::exists (folder / "crash_reports"));
}

TEST_F (CrashReporting, TheCrashItemsAskFirstAndOnlyCrashAppCallsTheEngine)
{
    struct Case
    {
        const char* item;
        const char* action;
        const char* call;
    };
    // The item is the menu row to choose, the action is the phrase put into the question, and the
    // call is the engine call as FakeEngine records it, argument included. The two items differ in
    // that argument: false for the abort, true for the audio thread.
    const Case cases[] = {
        { "Trigger native abort() crash", "terminate Mixwell immediately with std::abort()", "kelvo_triggerTestCrash(false)" },
        { "Trigger audio-thread access violation", "queue an access violation in getNextAudioBlock on the audio thread",
          "kelvo_triggerTestCrash(true)" },
    };
    QWidget window;
    window.resize (800, 600);
    kit::DialogHost dialogs (window);
    uitest::FakeMenuHost menus;
    app::DiagnosticsMenu::Context context;
    context.reporter = &started();
    context.dialogs = &dialogs;
    // The call goes through MIXWELL_ENGINE and ends in FakeEngine's record, so choosing "Crash
    // app" leaves the test running.
    context.triggerTestCrash = [] (bool onAudioThread) { MIXWELL_ENGINE (kelvo_triggerTestCrash) (onAudioThread); };
    context.owner = &window;
    window.show();

    app::DiagnosticsMenu::open (menus, { 40, 30 }, context);
    std::vector<QString> labels;
    // Rows of other kinds are skipped, so the comparison covers the choosable items and their
    // order.
    for (const auto& row : menus.last().menu.rows())
        if (row.kind == kit::MenuEntry::Kind::entry)
            labels.push_back (row.label);
    EXPECT_EQ (labels, (std::vector<QString> { "Send handled C++ exception", "Send handled message", "Throw unhandled async C++ exception",
                                                "Trigger native abort() crash", "Trigger audio-thread access violation" }));
    EXPECT_EQ (menus.last().position, QPoint (40, 30));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        for (const char* answer : { "Cancel", "Crash app" })
        {
            // Cleared for each answer, so that calls() holds what this one choice caused.
            FakeEngine::instance().reset();
            app::DiagnosticsMenu::open (menus, { 40, 30 }, context);
            ASSERT_TRUE (menus.last().menu.choose (c.item));
            auto* dialog = dialogs.topDialog();
            ASSERT_NE (dialog, nullptr);
            EXPECT_EQ (dialog->options().title, "Trigger native crash?");
            auto* text = dialog->findChild<QLabel*>();
            ASSERT_NE (text, nullptr);
            EXPECT_EQ (text->text(), app::DiagnosticsMenu::confirmationText (c.action));
            EXPECT_TRUE (text->text().startsWith (QStringLiteral ("This will ") + c.action));
            // The buttons are found by object name, which has to match the answer's text.
            auto* button = dialog->findChild<kit::AppButton*> (answer);
            ASSERT_NE (button, nullptr);
            click (*button);
            uitest::UiTestApp::processEvents();
            EXPECT_EQ (dialogs.topDialog(), nullptr);
            // The full list of calls is compared, not just a count, so an additional engine call
            // fails the test as well.
            const auto calls = FakeEngine::instance().calls();
            if (std::string (answer) == "Cancel")
                EXPECT_TRUE (calls.empty()) << ::testing::PrintToString (calls);
            else
                EXPECT_EQ (calls, std::vector<std::string> { c.call });
        }
    }

    // Dismissing the question (a click outside it) triggers nothing either.
    FakeEngine::instance().reset();
    app::DiagnosticsMenu::open (menus, { 40, 30 }, context);
    menus.last().menu.choose (cases[0].item);
    // The point (2, 2) lies near the corner of the 800 by 600 window, away from the dialog. Only a
    // press is sent, so the dismissal must not wait for the release.
    QMouseEvent outside (QEvent::MouseButtonPress, QPointF (2, 2), dialogs.mapToGlobal (QPointF (2, 2)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent (&dialogs, &outside);
    EXPECT_EQ (dialogs.topDialog(), nullptr);
    EXPECT_EQ (FakeEngine::instance().callCount ("kelvo_triggerTestCrash"), 0);
}

// The exception items raise 100 ms after the choice; the app goes on in both cases.
namespace
{
// The message to the worker; fail chooses between throwing and sending an Answer.
struct Ask
{
    static constexpr std::string_view typeName = "Ask";
    bool fail = false;
};
struct Answer
{
    static constexpr std::string_view typeName = "Answer";
};
} // namespace

// An exception that escapes a background worker's message is reported as an unhandled fatal
// error, and the worker serves its next message.
TEST_F (CrashReporting, AnErrorInsideAWorkerIsReportedAsFatalAndTheWorkerGoesOn)
{
    auto& client = started();
    // Switched on before the first message, so that the failure below already has a reporter to go
    // to.
    client.handleWorkerFailures();
    int answers = 0;
    // The first handler runs on the worker and the second receives its answers. answers is a plain
    // int that waitUntil reads on the test's thread, so the second handler must run on that thread
    // too.
    toolkit::Worker<Ask, Answer> worker ("music-library-refresh-helper",
                                         { {},
                                           [] (const Ask& ask, toolkit::Worker<Ask, Answer>::Outbox& outbox) {
                                               if (ask.fail)
                                                   throw std::runtime_error ("the engine call failed");
                                               outbox.send (Answer {});
                                               return true;
                                           },
                                           [&] (const Answer&) {
                                               ++answers;
                                               return true;
                                           } });
    ::testing::internal::CaptureStderr();
    // The failing message goes first: an answer to the second one can then come only from a worker
    // that outlived the exception.
    worker.send (Ask { true });
    worker.send (Ask { false });
    // The answer and the event arrive by separate routes, so both are awaited. events() parses the
    // folder on each pass, and a half-written file would fail the test; a report must therefore be
    // complete once it has its .json name.
    const bool answered = uitest::UiTestApp::waitUntil ([&] { return answers == 1 && events().size() == 1; });
    ::testing::internal::GetCapturedStderr();
    // Checked after the stderr capture has ended. ASSERT_TRUE returns at once on failure, and
    // GoogleTest allows one stderr capture at a time.
    ASSERT_TRUE (answered);
    const auto event = events().back();
    EXPECT_EQ (event["level"].toString(), "fatal");
    const auto exception = event["exception"]["values"].toArray().at (0);
    EXPECT_EQ (exception["value"].toString(), "the engine call failed");
    EXPECT_FALSE (exception["mechanism"]["handled"].toBool());
    EXPECT_EQ (exception["mechanism"]["type"].toString(), "Worker");
}

TEST_F (CrashReporting, TheExceptionItemsWriteTheirEventAfterADelayAndTheAppGoesOn)
{
    struct Case
    {
        const char* item;
        bool handled;
        const char* mechanism;
        const char* value;
    };
    // The first item's exception is caught and reported as handled; the second escapes its UI task
    // and arrives through the failure handler, hence the other mechanism.
    const Case cases[] = {
        { "Send handled C++ exception", true, "generic", app::DiagnosticsMenu::handledExceptionText },
        { "Throw unhandled async C++ exception", false, "UiTask", app::DiagnosticsMenu::unhandledExceptionText },
    };
    auto& client = started();
    // Without this the second item's exception would not be written as an event.
    client.handleUiTaskFailures();
    QWidget owner;
    uitest::FakeMenuHost menus;
    app::DiagnosticsMenu::Context context;
    context.reporter = &client;
    context.owner = &owner;
    std::size_t written = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        app::DiagnosticsMenu::open (menus, {}, context);
        // Taken before the choice, so the measured time includes the whole delay and a slow
        // machine cannot make the lower bound fail.
        const auto chosen = std::chrono::steady_clock::now();
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE (menus.last().menu.choose (c.item));
        // Nothing new may be written by the time choose returns; the exception comes later from
        // the event loop, which waitUntil keeps turning.
        EXPECT_EQ (events().size(), written);
        const bool arrived = uitest::UiTestApp::waitUntil ([&] { return events().size() == written + 1; });
        ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE (arrived);
        EXPECT_GE (std::chrono::steady_clock::now() - chosen, std::chrono::milliseconds (100));
        const QJsonObject last = events().back();
        const auto exception = last["exception"]["values"].toArray().at (0);
        // The type is the readable C++ name, not the mangled one that typeid gives on many
        // platforms.
        EXPECT_EQ (exception["type"].toString(), "std::logic_error");
        EXPECT_EQ (exception["value"].toString(), c.value);
        EXPECT_EQ (exception["mechanism"]["handled"].toBool(), c.handled);
        EXPECT_EQ (exception["mechanism"]["type"].toString(), c.mechanism);
        EXPECT_FALSE (exception["stacktrace"]["frames"].toArray().isEmpty());
        ++written;
    }

    app::DiagnosticsMenu::open (menus, {}, context);
    menus.last().menu.choose ("Send handled message");
    // The message item has no delay, so its event is expected right after the choice: two
    // exceptions and one message make 3.
    const auto all = events();
    ASSERT_EQ (all.size(), 3u);
    EXPECT_EQ (all.back()["level"].toString(), "warning");
    EXPECT_EQ (all.back()["message"]["formatted"].toString(), app::DiagnosticsMenu::handledMessageText);
}

// The form's "Send" sends the typed text and the screenshot, marked, at three times the size.
TEST_F (CrashReporting, FeedbackSendsTheMessageWithTheScreenshotAndAnUnknownContact)
{
    auto& client = started();
    // The overlay knows nothing of the reporter; it hands the text and the PNG bytes to this
    // callback, which turns them into an event.
    app::FeedbackOverlay overlay ([&client] (const QString& message, const QByteArray& png) { app::sendUserFeedback (client, message, png); });
    auto* root = new QWidget;
    // A known flat colour, looked for again in the decoded screenshot.
    root->setStyleSheet ("background: #204060;");
    overlay.setRoot (root);
    overlay.resize (200, 300);
    overlay.show();
    uitest::UiTestApp::processEvents();

    overlay.open();
    ASSERT_TRUE (overlay.isOpen());
    EXPECT_TRUE (overlay.drawing());
    // The overlay is 200 by 300, and three times that is 600 by 900.
    EXPECT_EQ (overlay.screenshot().size(), QSize (600, 900));
    overlay.messageField()->setPlainText ("The meter froze");
    click (*overlay.sendButton());
    EXPECT_FALSE (overlay.isOpen());

    const auto written = events();
    ASSERT_EQ (written.size(), 1u);
    const auto& event = written[0];
    EXPECT_EQ (event["feedback"]["message"].toString(), "The meter froze");
    EXPECT_EQ (event["feedback"]["contact_email"].toString(), "unknown");
    const auto attachment = event["attachments"].toArray().at (0);
    EXPECT_EQ (attachment["filename"].toString(), "screenshot.png");
    EXPECT_EQ (attachment["content_type"].toString(), "image/png");
    EXPECT_EQ (attachment["attachment_type"].toString(), "event.attachment");
    EXPECT_FALSE (attachment["add_to_transactions"].toBool());
    // The image travels as base64 text inside the JSON, so it is decoded in two steps. A truncated
    // or wrongly encoded attachment would give a null image and fail the size check.
    const QImage screenshot = QImage::fromData (QByteArray::fromBase64 (attachment["data"].toString().toLatin1()), "PNG");
    EXPECT_EQ (screenshot.size(), QSize (600, 900));
    // The middle of the 600 by 900 image must show the root's colour 0x204060; a blank picture of
    // the right size would not do.
    EXPECT_TRUE (uitest::pixelIs (screenshot, 300, 450, QColor (0x20, 0x40, 0x60)));

    // "Cancel" sends nothing.
    overlay.open();
    click (*overlay.cancelButton());
    EXPECT_FALSE (overlay.isOpen());
    // Still the one event from "Send" above.
    EXPECT_EQ (events().size(), 1u);
}

TEST_F (CrashReporting, TheWatchdogReportsASilentThreadOnceAndNotWhilePaused)
{
    using namespace std::chrono_literals;
    // Atomic because the count goes up while the test's thread sleeps, so the callback runs on
    // another thread.
    std::atomic<int> reports { 0 };
    app::HangWatchdog watchdog ([&reports] (std::chrono::milliseconds) { ++reports; }, 150ms, 10ms);
    // Beating keeps it quiet.
    for (int i = 0; i < 20; ++i)
    {
        // 20 beats 20 ms apart last at least 400 ms, well over the 150 ms limit, so it is the
        // beats and not a short run that prevent a report.
        watchdog.beat();
        std::this_thread::sleep_for (20ms);
    }
    EXPECT_EQ (reports.load(), 0);
    // Silent: one report, however long the silence.
    std::this_thread::sleep_for (400ms);
    // 400 ms has room for two full limits, yet the count stays at 1 until a beat arms the watchdog
    // again.
    EXPECT_EQ (reports.load(), 1);
    // A beat, then silence again while paused: nothing.
    watchdog.beat();
    watchdog.pause();
    // Twice the limit, so an unpaused watchdog would have reported.
    std::this_thread::sleep_for (300ms);
    EXPECT_EQ (reports.load(), 1);
    EXPECT_FALSE (watchdog.running());
    watchdog.resume();
    std::this_thread::sleep_for (300ms);
    // 300 ms without a beat after resume give one more report, 1 + 1 = 2; a pause silences the
    // watchdog but does not end it.
    EXPECT_EQ (reports.load(), 2);
}

// std::terminate (an exception that escapes outside the UI's tasks) writes the exception, and
// the abort that follows writes no second, native record.
TEST_F (CrashReporting, TerminateWritesTheExceptionOnceAndEndsTheProcess)
{
    // The child may be this process forked or the test program run again: either way its
    // parent is this process, whose id names the folder both use.
    const auto folderOf = [] (pid_t parent) { return fs::temp_directory_path() / ("mixwell-terminate-" + std::to_string (parent)); };
    const auto shared = folderOf (::getpid());
    // In a child that runs the test program again, getpid names the child's own folder, so this
    // leaves the parent's folder alone.
    fs::remove_all (shared);
    // The statement runs in a child process, whose memory the parent cannot see; the files are
    // what is left to check. An exception that leaves a thread's function makes the C++ runtime
    // call std::terminate, so join does not return normally.
    EXPECT_EXIT (
        {
            app::CrashReporter client (folderOf (::getppid()));
            client.start (app::CrashReportOptions::standard ("file:crash_reports"));
            std::thread ([] { throw std::runtime_error ("escaped a worker"); }).join();
        },
        ::testing::KilledBySignal (SIGABRT), "escaped a worker");
    // events() reads below the folder member, which therefore points at the child's folder for one
    // call. It is put back afterwards so that TearDown deletes the test's own folder.
    const auto saved = folder;
    folder = shared;
    const auto written = events();
    folder = saved;
    fs::remove_all (shared);
    ASSERT_EQ (written.size(), 1u);
    const auto exception = written[0]["exception"]["values"].toArray().at (0);
    EXPECT_EQ (written[0]["level"].toString(), "fatal");
    EXPECT_EQ (exception["value"].toString(), "escaped a worker");
    EXPECT_EQ (exception["mechanism"]["type"].toString(), "std::terminate");
}
