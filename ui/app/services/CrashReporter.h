#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QTimer;

namespace app
{
class HangWatchdog;

/** The crash-report client's options, fixed for the process. */
struct CrashReportOptions
{
    /** The service address: "file:<folder>", the folder taken under the user data root when it
        is relative. Reports never leave the machine. */
    QString dsn;
    /** "mixwell@" and the app's version. */
    QString release;
    QString environment = QStringLiteral ("prod");
    QString dist = QStringLiteral ("direct");
    double tracesSampleRate = 1.0;
    /** The two further switches, both on: stack traces on every event, and native crashes
        (fatal signals) recorded. */
    bool attachStacktrace = true;
    bool captureNativeCrashes = true;

    /** The app's options for a service address. */
    static CrashReportOptions standard (QString dsn);
};

/** The crash-report client: reports of the app's failures written, one JSON file per event,
    into the folder its service address names ("<data root>/crash_reports").

    An event holds its id, time, level, the release, environment and dist, the scope's user and
    tags, and a message, an exception (type, value, whether it was handled, how it was caught,
    the stack where it was reported) or a user's feedback with its attachments. A file is
    written whole under a temporary name and then renamed, so a reader never sees half of one.

    Once started with native crashes on, it also records what no code can catch: a fatal
    signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) writes one record, formatted beforehand
    (and again at each change of the scope), to a file opened at the start, renames it into
    place and raises the signal again with the handler that was there before; `std::terminate`
    writes the exception that ended the app. An app-hang watchdog reports a GUI thread that has
    been silent for 2 s while hang tracking runs.

    Threads: every member but the constructor, `start` and the destructor may be called from
    any thread (the scope is guarded by a lock; each event is written by its caller). Start and
    end it on the GUI thread. One reporter at a time holds the process's handlers. */
class CrashReporter
{
public:
    enum class Level
    {
        debug,
        info,
        warning,
        error,
        fatal
    };

    struct Attachment
    {
        QString fileName;
        QString contentType;
        QString attachmentType;
        bool addToTransactions = false;
        QByteArray content;
    };

    struct Feedback
    {
        QString message;
        QString contactEmail;
        std::vector<Attachment> attachments;
    };

    /** A reporter whose relative service folders lie under `dataRoot` (the user data root
        unless given). It writes nothing before `start`. */
    explicit CrashReporter (std::filesystem::path dataRoot = {});
    /** Gives back the process's handlers and stops the watchdog. */
    ~CrashReporter();

    CrashReporter (const CrashReporter&) = delete;
    CrashReporter& operator= (const CrashReporter&) = delete;

    /** Applies the options and starts: throws std::runtime_error "DSN is required." without a
        service address, and "Unsupported DSN: <dsn>" for one that is not a "file:" folder, or
        when the folder cannot be made. Once only. */
    void start (const CrashReportOptions& options);
    bool isStarted() const;
    const CrashReportOptions& options() const noexcept { return settings; }
    /** The folder events go to (empty before the start). */
    std::filesystem::path folder() const;

    // The scope: the user and the tags that every event carries; each change tells the
    // scope's observers.
    void setUser (const QString& id);
    void setTag (const QString& key, const QString& value);
    QString user() const;
    std::map<QString, QString> tags() const;
    void addScopeObserver (std::function<void()> observer);

    /** Reports an exception; `mechanism` says how it was caught ("generic", "UiTask",
        "std::terminate"). Returns the event's id, empty when nothing was written. */
    QString captureException (const QString& type, const QString& value, bool handled, const QString& mechanism,
                              Level level = Level::error);
    QString captureException (std::exception_ptr error, bool handled, const QString& mechanism, Level level = Level::error);
    QString captureMessage (const QString& text, Level level = Level::info);
    QString captureFeedback (const Feedback& feedback);

    /** Makes this reporter the top-level handler of the UI's tasks (kit::UiTasks): an exception
        that escapes a task is written to stderr and reported as unhandled, and the app goes on.
        Given back when the reporter ends. GUI thread. */
    void handleUiTaskFailures();

    /** Makes this reporter the listener of the background workers (toolkit::Worker): an
        exception that escapes a worker's message is reported as an unhandled fatal error
        ("Worker"), and the worker goes on. Given back when the reporter ends. GUI thread. */
    void handleWorkerFailures();

    void pauseAppHangTracking();
    void resumeAppHangTracking();
    bool appHangTrackingRunning() const;

    /** The reporter that holds the process's handlers now, if any. */
    static CrashReporter* installed();

    static QString levelText (Level level);

private:
    QJsonObject baseEvent (Level level) const;
    QString write (QJsonObject event);
    void installHandlers();
    void uninstallHandlers();
    void renderNativeRecord();

    std::filesystem::path dataRoot;
    CrashReportOptions settings;
    std::filesystem::path eventFolder;
    bool started = false;

    mutable std::mutex scopeLock;
    QString scopeUser;
    std::map<QString, QString> scopeTags;
    std::vector<std::function<void()>> scopeObservers;

    std::unique_ptr<HangWatchdog> watchdog;
    std::unique_ptr<QTimer> heartbeat;
    std::atomic<bool> handlersInstalled { false };
    bool handlesUiTasks = false;
    bool handlesWorkers = false;
    QString nativeEventId;
    std::string nativePendingPath;
    std::string nativeFinalPath;
};
} // namespace app
