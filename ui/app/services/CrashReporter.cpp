#include "ui/app/services/CrashReporter.h"

#include "toolkit/PreferenceStore.h"
#include "toolkit/Worker.h"
#include "ui/app/services/HangWatchdog.h"
#include "ui/app/services/PackageInfo.h"
#include "ui/kit/UiTasks.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace app
{
namespace
{
    namespace fs = std::filesystem;

    constexpr int fatalSignals[] = { SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL };
    constexpr int maxFrames = 64;

    QString newEventId()
    {
        quint32 words[4];
        QRandomGenerator::system()->fillRange (words);
        QString id;
        for (const auto word : words)
            id += QStringLiteral ("%1").arg (word, 8, 16, QLatin1Char ('0'));
        return id;
    }

    QJsonArray currentStack()
    {
        void* addresses[maxFrames];
        const int count = ::backtrace (addresses, maxFrames);
        std::unique_ptr<char*, void (*) (void*)> symbols (::backtrace_symbols (addresses, count), std::free);
        QJsonArray frames;
        // The first frames are the reporter's own.
        for (int i = 2; i < count; ++i)
        {
            QJsonObject frame;
            frame["instruction_addr"] = QStringLiteral ("0x%1").arg (reinterpret_cast<quintptr> (addresses[i]), 0, 16);
            if (symbols != nullptr)
                frame["function"] = QString::fromLocal8Bit (symbols.get()[i]);
            frames.append (frame);
        }
        return frames;
    }

    // What the signal handler reads: the record's fixed head (everything up to the time), the
    // file it writes to and the name it renames it to. Built on the GUI thread and published
    // through an atomic pointer; an old one is never freed, since a handler may be reading it.
    struct NativeRecord
    {
        std::string head;
        std::string pendingPath;
        std::string finalPath;
    };

    std::atomic<const NativeRecord*> nativeRecord { nullptr };
    // Every record made stays until the process ends.
    std::mutex recordsLock;
    std::vector<std::unique_ptr<const NativeRecord>> madeRecords;
    std::atomic<int> nativeDescriptor { -1 };
    std::atomic<bool> handlingFatal { false };
    std::atomic<bool> terminating { false };
    std::atomic<CrashReporter*> installedReporter { nullptr };
    struct sigaction previousActions[NSIG];
    std::terminate_handler previousTerminate = nullptr;
    stack_t alternateStack {};

    // Async-signal-safe output: write(2) of whole buffers and numbers formatted by hand.
    void put (int descriptor, const char* text, std::size_t length)
    {
        while (length > 0)
        {
            const auto written = ::write (descriptor, text, length);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return;
            text += written;
            length -= static_cast<std::size_t> (written);
        }
    }
    void put (int descriptor, const char* text)
    {
        put (descriptor, text, std::strlen (text));
    }
    void putUnsigned (int descriptor, unsigned long long value, unsigned base)
    {
        char digits[32];
        int at = sizeof digits;
        do
        {
            digits[--at] = "0123456789abcdef"[value % base];
            value /= base;
        } while (value != 0 && at > 0);
        put (descriptor, digits + at, sizeof digits - static_cast<std::size_t> (at));
    }

    const char* signalName (int signal)
    {
        switch (signal)
        {
            case SIGSEGV: return "SIGSEGV";
            case SIGABRT: return "SIGABRT";
            case SIGBUS: return "SIGBUS";
            case SIGFPE: return "SIGFPE";
            case SIGILL: return "SIGILL";
            default: return "signal";
        }
    }

    void onFatalSignal (int signal, siginfo_t*, void*)
    {
        const auto* record = nativeRecord.load();
        const int descriptor = nativeDescriptor.exchange (-1);
        if (! handlingFatal.exchange (true) && ! terminating.load() && record != nullptr && descriptor >= 0)
        {
            timespec now {};
            ::clock_gettime (CLOCK_REALTIME, &now);
            put (descriptor, record->head.data(), record->head.size());
            putUnsigned (descriptor, static_cast<unsigned long long> (now.tv_sec), 10);
            put (descriptor, ",\"exception\":{\"values\":[{\"type\":\"");
            put (descriptor, signalName (signal));
            put (descriptor, "\",\"value\":\"Fatal signal ");
            putUnsigned (descriptor, static_cast<unsigned> (signal), 10);
            put (descriptor, "\",\"mechanism\":{\"type\":\"signalhandler\",\"handled\":false},\"stacktrace\":{\"frames\":[");
            void* addresses[maxFrames];
            const int count = ::backtrace (addresses, maxFrames);
            for (int i = 0; i < count; ++i)
            {
                put (descriptor, i == 0 ? "{\"instruction_addr\":\"0x" : ",{\"instruction_addr\":\"0x");
                putUnsigned (descriptor, reinterpret_cast<unsigned long long> (addresses[i]), 16);
                put (descriptor, "\"}");
            }
            put (descriptor, "]}}]}}\n");
            ::fsync (descriptor);
            ::close (descriptor);
            ::rename (record->pendingPath.c_str(), record->finalPath.c_str());
        }
        // The handler that was there before (the default: end the process) takes the signal.
        ::sigaction (signal, &previousActions[signal], nullptr);
        ::raise (signal);
    }

    void onTerminate()
    {
        if (auto* reporter = installedReporter.load())
        {
            if (auto error = std::current_exception())
                reporter->captureException (error, false, QStringLiteral ("std::terminate"), CrashReporter::Level::fatal);
            else
                reporter->captureMessage (QStringLiteral ("std::terminate called without an exception"), CrashReporter::Level::fatal);
        }
        // The abort that follows is not a second crash to record.
        terminating.store (true);
        if (previousTerminate != nullptr)
            previousTerminate();
        std::abort();
    }

    QString folderOf (const QString& dsn, const fs::path& dataRoot)
    {
        if (! dsn.startsWith (QStringLiteral ("file:")))
            return {};
        const fs::path folder = dsn.mid (5).toStdString();
        if (folder.empty())
            return {};
        return QString::fromStdString ((folder.is_absolute() ? folder : dataRoot / folder).string());
    }
} // namespace

CrashReportOptions CrashReportOptions::standard (QString dsn)
{
    CrashReportOptions options;
    options.dsn = std::move (dsn);
    options.release = QStringLiteral ("mixwell@") + PackageInfo::version();
    return options;
}

CrashReporter::CrashReporter (fs::path root)
    : dataRoot (root.empty() ? toolkit::PreferenceStore::defaultFile().parent_path() : std::move (root))
{
}

CrashReporter::~CrashReporter()
{
    if (handlesUiTasks)
        kit::UiTasks::setUnhandledHandler ({});
    if (handlesWorkers)
        toolkit::setWorkerErrorListener ({});
    heartbeat.reset();
    watchdog.reset();
    uninstallHandlers();
}

void CrashReporter::start (const CrashReportOptions& options)
{
    if (started)
        return;
    if (options.dsn.isEmpty())
        throw std::runtime_error ("DSN is required.");
    const QString folder = folderOf (options.dsn, dataRoot);
    if (folder.isEmpty())
        throw std::runtime_error ("Unsupported DSN: " + options.dsn.toStdString());
    std::error_code error;
    fs::create_directories (folder.toStdString(), error);
    if (! fs::is_directory (folder.toStdString()))
        throw std::runtime_error ("Cannot make the crash report folder " + folder.toStdString());

    settings = options;
    eventFolder = folder.toStdString();
    started = true;

    watchdog = std::make_unique<HangWatchdog> ([this] (std::chrono::milliseconds silent) {
        const auto id = captureMessage (QStringLiteral ("App hanging for at least %1 ms.").arg (silent.count()), Level::error);
        (void) id;
    });
    heartbeat = std::make_unique<QTimer>();
    heartbeat->setInterval (250);
    QObject::connect (heartbeat.get(), &QTimer::timeout, [watch = watchdog.get()] { watch->beat(); });
    heartbeat->start();

    if (settings.captureNativeCrashes)
        installHandlers();
}

bool CrashReporter::isStarted() const
{
    return started;
}

fs::path CrashReporter::folder() const
{
    return eventFolder;
}

CrashReporter* CrashReporter::installed()
{
    return installedReporter.load();
}

QString CrashReporter::levelText (Level level)
{
    switch (level)
    {
        case Level::debug: return QStringLiteral ("debug");
        case Level::info: return QStringLiteral ("info");
        case Level::warning: return QStringLiteral ("warning");
        case Level::error: return QStringLiteral ("error");
        case Level::fatal: return QStringLiteral ("fatal");
    }
    return QStringLiteral ("error");
}

void CrashReporter::setUser (const QString& id)
{
    std::vector<std::function<void()>> observers;
    {
        const std::lock_guard hold (scopeLock);
        scopeUser = id;
        observers = scopeObservers;
    }
    for (const auto& observer : observers)
        observer();
}

void CrashReporter::setTag (const QString& key, const QString& value)
{
    std::vector<std::function<void()>> observers;
    {
        const std::lock_guard hold (scopeLock);
        scopeTags[key] = value;
        observers = scopeObservers;
    }
    for (const auto& observer : observers)
        observer();
}

QString CrashReporter::user() const
{
    const std::lock_guard hold (scopeLock);
    return scopeUser;
}

std::map<QString, QString> CrashReporter::tags() const
{
    const std::lock_guard hold (scopeLock);
    return scopeTags;
}

void CrashReporter::addScopeObserver (std::function<void()> observer)
{
    const std::lock_guard hold (scopeLock);
    scopeObservers.push_back (std::move (observer));
}

QJsonObject CrashReporter::baseEvent (Level level) const
{
    QJsonObject event;
    event["event_id"] = newEventId();
    event["timestamp"] = static_cast<double> (QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    event["platform"] = QStringLiteral ("native");
    event["level"] = levelText (level);
    event["logger"] = QStringLiteral ("mixwell");
    event["release"] = settings.release;
    event["environment"] = settings.environment;
    event["dist"] = settings.dist;
    QJsonObject options;
    options["traces_sample_rate"] = settings.tracesSampleRate;
    options["attach_stacktrace"] = settings.attachStacktrace;
    options["capture_native_crashes"] = settings.captureNativeCrashes;
    event["sdk"] = QJsonObject { { "name", QStringLiteral ("mixwell.crash-reports") }, { "options", options } };

    const std::lock_guard hold (scopeLock);
    if (! scopeUser.isEmpty())
        event["user"] = QJsonObject { { "id", scopeUser } };
    QJsonObject tags;
    for (const auto& [key, value] : scopeTags)
        tags[key] = value;
    event["tags"] = tags;
    return event;
}

QString CrashReporter::write (QJsonObject event)
{
    if (! started)
        return {};
    const QString id = event["event_id"].toString();
    // Names sort in the order the events were written: two in one millisecond by their sequence.
    static std::atomic<std::uint32_t> writtenEvents { 0 };
    const auto name = QStringLiteral ("%1-%2-%3.json")
                          .arg (QDateTime::currentMSecsSinceEpoch())
                          .arg (writtenEvents.fetch_add (1) % 1000000, 6, 10, QLatin1Char ('0'))
                          .arg (id);
    const auto target = eventFolder / name.toStdString();
    std::string temporaryName (1, '.');
    temporaryName.append (name.toStdString()).append (".tmp");
    const auto temporary = eventFolder / temporaryName;

    QFile file (QString::fromStdString (temporary.string()));
    const QByteArray bytes = QJsonDocument (event).toJson (QJsonDocument::Compact) + '\n';
    if (! file.open (QIODevice::WriteOnly) || file.write (bytes) != bytes.size() || ! file.flush())
    {
        file.remove();
        std::fprintf (stderr, "Mixwell: a crash report could not be written to %s\n", eventFolder.c_str());
        return {};
    }
    file.close();
    std::error_code error;
    fs::rename (temporary, target, error);
    if (error)
    {
        fs::remove (temporary, error);
        return {};
    }
    return id;
}

QString CrashReporter::captureException (const QString& type, const QString& value, bool handled, const QString& mechanism, Level level)
{
    auto event = baseEvent (level);
    QJsonObject exception;
    exception["type"] = type;
    exception["value"] = value;
    exception["mechanism"] = QJsonObject { { "type", mechanism }, { "handled", handled } };
    if (settings.attachStacktrace)
        exception["stacktrace"] = QJsonObject { { "frames", currentStack() } };
    event["exception"] = QJsonObject { { "values", QJsonArray { exception } } };
    return write (std::move (event));
}

QString CrashReporter::captureException (std::exception_ptr error, bool handled, const QString& mechanism, Level level)
{
    const QString description = kit::UiTasks::describe (error);
    const auto colon = description.indexOf (QStringLiteral (": "));
    const QString type = colon < 0 ? description : description.left (colon);
    const QString value = colon < 0 ? QString() : description.mid (colon + 2);
    return captureException (type, value, handled, mechanism, level);
}

QString CrashReporter::captureMessage (const QString& text, Level level)
{
    auto event = baseEvent (level);
    event["message"] = QJsonObject { { "formatted", text } };
    return write (std::move (event));
}

QString CrashReporter::captureFeedback (const Feedback& feedback)
{
    auto event = baseEvent (Level::info);
    event["feedback"] = QJsonObject { { "message", feedback.message }, { "contact_email", feedback.contactEmail } };
    QJsonArray attachments;
    for (const auto& attachment : feedback.attachments)
        attachments.append (QJsonObject { { "filename", attachment.fileName },
                                          { "content_type", attachment.contentType },
                                          { "attachment_type", attachment.attachmentType },
                                          { "add_to_transactions", attachment.addToTransactions },
                                          { "data", QString::fromLatin1 (attachment.content.toBase64()) } });
    event["attachments"] = attachments;
    return write (std::move (event));
}

void CrashReporter::handleUiTaskFailures()
{
    handlesUiTasks = true;
    kit::UiTasks::setUnhandledHandler ([this] (std::exception_ptr error, const char* where) {
        std::fprintf (stderr, "Mixwell: unhandled exception in %s: %s\n", where, kit::UiTasks::describe (error).toUtf8().constData());
        captureException (error, false, QStringLiteral ("UiTask"));
    });
}

void CrashReporter::handleWorkerFailures()
{
    handlesWorkers = true;
    toolkit::setWorkerErrorListener ([this] (const std::string& worker, std::exception_ptr error) {
        std::fprintf (stderr, "Mixwell: unhandled exception in worker %s\n", worker.c_str());
        captureException (error, false, QStringLiteral ("Worker"), Level::fatal);
    });
}

void CrashReporter::pauseAppHangTracking()
{
    if (watchdog != nullptr)
        watchdog->pause();
}

void CrashReporter::resumeAppHangTracking()
{
    if (watchdog != nullptr)
        watchdog->resume();
}

bool CrashReporter::appHangTrackingRunning() const
{
    return watchdog != nullptr && watchdog->running();
}

void CrashReporter::renderNativeRecord()
{
    if (! handlersInstalled.load())
        return;
    auto event = baseEvent (Level::fatal);
    event["event_id"] = nativeEventId;
    event.remove ("timestamp");
    // The handler appends the time, the exception and the closing braces.
    QByteArray json = QJsonDocument (event).toJson (QJsonDocument::Compact);
    json.chop (1);   // the closing brace
    auto record = std::make_unique<const NativeRecord> (NativeRecord { json.toStdString() + ",\"timestamp\":", nativePendingPath, nativeFinalPath });
    // The record it replaces stays: a signal may be reading it right now.
    const std::lock_guard hold (recordsLock);
    nativeRecord.store (record.get());
    madeRecords.push_back (std::move (record));
}

void CrashReporter::installHandlers()
{
    CrashReporter* expected = nullptr;
    if (! installedReporter.compare_exchange_strong (expected, this))
        return;   // another reporter holds them

    // What the handler writes into is made now: no allocation, lookup or open once it runs.
    std::string pendingName (1, '.');
    pendingName.append (std::to_string (::getpid())).append (".native-pending");
    const auto pending = eventFolder / pendingName;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator (eventFolder, error))
        if (entry.path().extension() == ".native-pending" && entry.is_regular_file() && entry.file_size (error) == 0)
            fs::remove (entry.path(), error);
    const int descriptor = ::open (pending.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0)
    {
        installedReporter.store (nullptr);
        std::fprintf (stderr, "Mixwell: native crash reports are off: %s cannot be opened\n", pending.c_str());
        return;
    }
    nativeEventId = newEventId();
    nativePendingPath = pending.string();
    nativeFinalPath = (eventFolder / QStringLiteral ("native-%1-%2.json").arg (::getpid()).arg (nativeEventId).toStdString()).string();
    handlersInstalled.store (true);
    renderNativeRecord();
    nativeDescriptor.store (descriptor);
    handlingFatal.store (false);
    terminating.store (false);
    addScopeObserver ([this] { renderNativeRecord(); });

    // backtrace loads its unwinder on first use; do that now rather than inside a handler.
    void* warmUp[4];
    ::backtrace (warmUp, 4);

    if (alternateStack.ss_sp == nullptr)
    {
        alternateStack.ss_size = 64 * 1024;
        alternateStack.ss_sp = std::malloc (alternateStack.ss_size);
        alternateStack.ss_flags = 0;
        ::sigaltstack (&alternateStack, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset (&action.sa_mask);
    for (const int signal : fatalSignals)
        ::sigaction (signal, &action, &previousActions[signal]);
    previousTerminate = std::set_terminate (onTerminate);
}

void CrashReporter::uninstallHandlers()
{
    if (! handlersInstalled.exchange (false))
        return;
    for (const int signal : fatalSignals)
        ::sigaction (signal, &previousActions[signal], nullptr);
    std::set_terminate (previousTerminate);
    previousTerminate = nullptr;
    if (const int descriptor = nativeDescriptor.exchange (-1); descriptor >= 0)
        ::close (descriptor);
    nativeRecord.store (nullptr);
    std::error_code error;
    fs::remove (nativePendingPath, error);
    installedReporter.store (nullptr);
}
} // namespace app
