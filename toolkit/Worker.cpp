#include "toolkit/Worker.h"

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>

#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace toolkit
{
namespace
{
constexpr std::size_t osThreadNameLimit = 15; // Linux: 16 bytes with the terminating zero

std::mutex listenerLock;
WorkerErrorListener& errorListener()
{
    static WorkerErrorListener listener;
    return listener;
}

std::mutex registryLock;
std::vector<detail::WorkerThread*>& registry()
{
    static std::vector<detail::WorkerThread*> workers;
    return workers;
}
} // namespace

WorkerErrorListener setWorkerErrorListener (WorkerErrorListener listener)
{
    const std::scoped_lock hold (listenerLock);
    return std::exchange (errorListener(), std::move (listener));
}

namespace
{
void reportWorkerError (const std::string& workerName, std::exception_ptr error)
{
    WorkerErrorListener listener;
    {
        const std::scoped_lock hold (listenerLock);
        listener = errorListener();
    }
    if (! listener)
        return;
    // The listener must not end the worker either.
    try
    {
        listener (workerName, error);
    }
    catch (...)
    {
        std::fprintf (stderr, "Mixwell: worker %s: its error could not be reported\n", workerName.c_str());
    }
}
} // namespace

std::string osThreadName (std::string_view name)
{
    auto length = std::min (name.size(), osThreadNameLimit);
    // Back off over UTF-8 continuation bytes (10xxxxxx) so that no character is split.
    if (length < name.size())
        while (length > 0 && (static_cast<unsigned char> (name[length]) & 0xC0u) == 0x80u)
            --length;
    return std::string (name.substr (0, length));
}

namespace detail
{
thread_local WorkerThread* currentWorker = nullptr;

struct WorkerThread::Impl
{
    WorkerThread& owner;
    std::string name;
    std::function<void (WorkerThread&)> onStart;

    /* Answers cross to the GUI thread through `answers`, under `lock`; an eventfd only wakes
       the GUI thread's loop, carrying nothing. Qt's posted-event queue would do, but it is
       shared by every posting thread and synchronises through futexes that ThreadSanitizer
       cannot see, so each hand-over of data here goes through `lock`. */
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;   // guarded by lock
    std::deque<std::function<void()>> answers; // guarded by lock
    std::atomic<bool> stopping { false };

    // The GUI thread's end: the aboutToQuit connection's context and the wake-up's reader.
    std::unique_ptr<QObject> guiContext = std::make_unique<QObject>();
    int wakeFd = ::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::unique_ptr<QSocketNotifier> wakeNotifier;
    // A plain thread rather than a QThread: its join is one ThreadSanitizer can see.
    std::thread thread;

    Impl (WorkerThread& worker, std::string workerName, std::function<void (WorkerThread&)> start)
        : owner (worker), name (std::move (workerName)), onStart (std::move (start))
    {
    }

    void run()
    {
        currentWorker = &owner;
        pthread_setname_np (pthread_self(), osThreadName (name).c_str());
        QThread::currentThread()->setObjectName (QString::fromStdString (name));

        runGuarded ([this] {
            if (onStart)
                onStart (owner);
        });

        for (;;)
        {
            std::function<void()> task;
            {
                std::unique_lock hold (lock);
                wake.wait (hold, [this] { return stopping.load() || ! tasks.empty(); });
                if (stopping.load())
                    return;
                task = std::move (tasks.front());
                tasks.pop_front();
            }
            runGuarded (task);
        }
    }

    ~Impl()
    {
        wakeNotifier.reset();
        if (wakeFd >= 0)
            ::close (wakeFd);
    }

    // GUI thread: runs the answers that have arrived, in order, unless the worker stopped.
    void runAnswers()
    {
        eventfd_t count = 0;
        [[maybe_unused]] auto drained = ::eventfd_read (wakeFd, &count);
        std::deque<std::function<void()>> arrived;
        {
            const std::scoped_lock hold (lock);
            arrived.swap (answers);
        }
        for (auto& answer : arrived)
            if (! stopping.load())
                answer();
    }

    // Nothing may leave the thread by an exception: it would end the process.
    void runGuarded (const std::function<void()>& task)
    {
        try
        {
            task();
        }
        catch (const std::exception& failure)
        {
            std::fprintf (stderr, "Mixwell: worker %s: a message failed: %s\n", name.c_str(), failure.what());
            reportWorkerError (name, std::current_exception());
        }
        catch (...)
        {
            std::fprintf (stderr, "Mixwell: worker %s: a message failed\n", name.c_str());
            reportWorkerError (name, std::current_exception());
        }
    }
};

WorkerThread::WorkerThread (std::string name, std::function<void (WorkerThread&)> onStart)
    : impl (std::make_unique<Impl> (*this, std::move (name), std::move (onStart)))
{
    if (auto* application = QCoreApplication::instance())
    {
        QObject::connect (application, &QCoreApplication::aboutToQuit, impl->guiContext.get(), [this] { stop(); });
        if (impl->wakeFd >= 0)
        {
            impl->wakeNotifier = std::make_unique<QSocketNotifier> (impl->wakeFd, QSocketNotifier::Read);
            QObject::connect (impl->wakeNotifier.get(), &QSocketNotifier::activated, impl->guiContext.get(),
                              [state = impl.get()] { state->runAnswers(); });
        }
    }

    {
        const std::scoped_lock hold (registryLock);
        registry().push_back (this);
    }
    impl->thread = std::thread ([state = impl.get()] { state->run(); });
}

WorkerThread::~WorkerThread()
{
    stop();
    {
        const std::scoped_lock hold (registryLock);
        auto& workers = registry();
        workers.erase (std::remove (workers.begin(), workers.end(), this), workers.end());
    }
    impl->wakeNotifier.reset();
    impl->guiContext.reset();
}

void WorkerThread::post (std::function<void()> task)
{
    {
        const std::scoped_lock hold (impl->lock);
        if (impl->stopping.load())
            return;
        impl->tasks.push_back (std::move (task));
    }
    impl->wake.notify_one();
}

void WorkerThread::deliver (std::function<void()> task)
{
    {
        const std::scoped_lock hold (impl->lock);
        if (impl->stopping.load())
            return;
        const bool wasIdle = impl->answers.empty();
        impl->answers.push_back (std::move (task));
        if (! wasIdle)
            return; // a wake-up is on its way and will run this answer too
    }
    ::eventfd_write (impl->wakeFd, 1);
}

void WorkerThread::stop()
{
    {
        const std::scoped_lock hold (impl->lock);
        impl->stopping.store (true);
        impl->tasks.clear();
    }
    impl->wake.notify_one();
    if (impl->thread.joinable())
        impl->thread.join();
    // Answers the thread left undelivered are dropped: work in flight at the stop tells nothing.
    const std::scoped_lock hold (impl->lock);
    impl->answers.clear();
}

bool WorkerThread::isStopping() const
{
    return impl->stopping.load();
}

bool WorkerThread::isRunning() const
{
    return impl->thread.joinable();
}

const std::string& WorkerThread::name() const
{
    return impl->name;
}

void WorkerThread::reportUnsupported (std::string_view kind)
{
    std::fprintf (stderr, "Unsupported message type: %.*s\n", static_cast<int> (kind.size()), kind.data());
}
} // namespace detail

bool currentWorkerIsStopping()
{
    return detail::currentWorker != nullptr && detail::currentWorker->isStopping();
}

void stopAllWorkers()
{
    std::vector<detail::WorkerThread*> workers;
    {
        const std::scoped_lock hold (registryLock);
        workers = registry();
    }
    for (auto* worker : workers)
        worker->stop();
}
} // namespace toolkit
