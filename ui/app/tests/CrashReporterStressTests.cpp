/*
 * Sets CrashReporter's capture calls on worker threads against scope changes on the test thread,
 * then judges the outcome from the files alone. The threads wait on a shared flag, so that
 * captures and scope changes overlap. The reporter lives in an inner block and is destroyed before
 * the folder is read, so the counts cover what it left on disk: 8 threads with 40 events make 320
 * files and 320 distinct ids.
 */
#include "ui/app/services/CrashReporter.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;
}

// Eight threads report at once while the GUI thread changes the scope: every event is a whole
// file that parses, none is lost, and each carries a user the scope held.
TEST (CrashReporterStress, EightThreadsReportAtOnceAndEveryFileParses)
{
    const auto folder = fs::temp_directory_path() / ("mixwell-report-stress-" + std::to_string (::getpid()));
    // Files left by an ended process with the same id would be counted too, so the folder is
    // cleared first.
    fs::remove_all (folder);
    constexpr int threads = 8;
    constexpr int eventsEach = 40;
    {
        app::CrashReporter reporter (folder);
        reporter.start (app::CrashReportOptions::standard ("file:crash_reports"));
        std::atomic<bool> go { false };
        std::atomic<int> written { 0 };
        std::vector<std::thread> reporters;
        for (int t = 0; t < threads; ++t)
            reporters.emplace_back ([&, t] {
                while (! go.load())
                    std::this_thread::yield();
                for (int i = 0; i < eventsEach; ++i)
                {
                    // Even rounds send a message and odd ones an exception, so both capture paths
                    // overlap; an empty id counts as an event not taken.
                    const QString id = i % 2 == 0
                                         ? reporter.captureMessage (QStringLiteral ("thread %1 event %2").arg (t).arg (i))
                                         : reporter.captureException ("std::runtime_error", QStringLiteral ("thread %1").arg (t), true, "generic");
                    if (! id.isEmpty())
                        ++written;
                }
            });
        go = true;
        for (int i = 0; i < 50; ++i)
        {
            reporter.setUser (QStringLiteral ("anon-%1").arg (i));
            reporter.setTag ("anon_user_strategy", "device_hash_v1");
        }
        // The threads use reporter, go and written by reference, so they are joined before the
        // block ends.
        for (auto& thread : reporters)
            thread.join();
        EXPECT_EQ (written.load(), threads * eventsEach);
    }

    const QDir reports (QString::fromStdString ((folder / "crash_reports").string()));
    const auto names = reports.entryList ({ "*.json" }, QDir::Files);
    EXPECT_EQ (names.size(), threads * eventsEach);
    std::set<QString> ids;
    for (const auto& name : names)
    {
        QFile file (reports.filePath (name));
        ASSERT_TRUE (file.open (QIODevice::ReadOnly));
        const auto event = QJsonDocument::fromJson (file.readAll()).object();
        ASSERT_FALSE (event.isEmpty()) << name.toStdString();
        ids.insert (event["event_id"].toString());
        const QString user = event["user"]["id"].toString();
        // A thread can report before the first setUser, so an event without a user passes too.
        EXPECT_TRUE (user.isEmpty() || user.startsWith ("anon-")) << user.toStdString();
    }
    EXPECT_EQ (ids.size(), names.size());
    // No temporary file is left behind.
    EXPECT_TRUE (reports.entryList ({ "*.tmp" }, QDir::Files | QDir::Hidden).isEmpty());
    fs::remove_all (folder);
}
