#pragma once

#include "toolkit/ToolkitExport.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace toolkit
{
namespace detail
{
/** The untyped core of a `Worker`: a named thread that runs posted tasks in order, and the
    delivery of answers on the GUI thread. See `Worker`. */
class TOOLKIT_API WorkerThread
{
public:
    /** GUI thread. Starts the thread at once; `onStart` runs on it before the first task. */
    WorkerThread (std::string name, std::function<void (WorkerThread&)> onStart);
    /** GUI thread. Stops and joins (see `stop`). */
    ~WorkerThread();

    WorkerThread (const WorkerThread&) = delete;
    WorkerThread& operator= (const WorkerThread&) = delete;

    /** Any thread. Queues a task for the worker's thread; dropped once the worker stops. */
    void post (std::function<void()> task);
    /** Worker thread (or any). Runs `task` on the GUI thread, unless the worker has stopped by
        then: answers still in flight at the stop are dropped. */
    void deliver (std::function<void()> task);
    /** GUI thread. Lets the running task end, drops the queued ones and undelivered answers,
        and joins the thread. Idempotent. */
    void stop();

    /** Any thread. Whether `stop` has begun: a long task checks it between its steps. */
    bool isStopping() const;
    /** Whether the thread still runs (started and not yet joined). */
    bool isRunning() const;
    const std::string& name() const;

    /** Writes "Unsupported message type: <kind>" to stderr. Any thread. */
    static void reportUnsupported (std::string_view kind);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
} // namespace detail

/** The name a message kind goes by in the log: its `typeName` member. */
template <typename Message>
std::string_view messageTypeName (const Message& message)
{
    if constexpr (requires { std::variant_size<Message>::value; })
        return std::visit ([] (const auto& held) { return messageTypeName (held); }, message);
    else
        return Message::typeName;
}

/** A named background thread with a typed port each way: the GUI thread sends `ToWorker`
    messages, which the worker's handler takes one at a time in sending order; the handler
    answers through its `Outbox`, and each `ToUi` message reaches the UI handler on the GUI
    thread, in sending order. Each message type is a struct (or a `std::variant` of structs) with
    a `static constexpr std::string_view typeName`.

    A handler that does not take a kind returns false for it: the worker writes
    "Unsupported message type: " and the kind's name to stderr and keeps its port open.

    The thread's full name is its `QThread::objectName`; the OS name (which Linux limits to 15
    bytes) is the name cut to 15 bytes at a character boundary. The thread stops and is joined
    when the worker is destroyed, when `stop` is called, at the application's `aboutToQuit`, or
    by `stopAllWorkers` (which the host calls before the engine stops): the running message
    ends (a long one checks `Outbox::stopping`), the queued ones are dropped and answers not yet
    delivered never arrive.

    Construct, send and stop on the GUI thread, once the application object exists (answers
    reach the GUI thread through its event loop); the handlers run where their comment says. */
template <typename ToWorker, typename ToUi>
class Worker
{
public:
    /** The worker's side of the port back to the GUI thread. Worker thread. */
    class Outbox
    {
    public:
        void send (ToUi message) const
        {
            auto* receiving = receiver;
            thread->deliver ([receiving, message = std::move (message)] {
                if (! (*receiving) (message))
                    detail::WorkerThread::reportUnsupported (messageTypeName (message));
            });
        }
        /** Whether the worker is being stopped: end the message at the next step. */
        bool stopping() const { return thread->isStopping(); }

    private:
        friend class Worker;
        Outbox (detail::WorkerThread& t, std::function<bool (const ToUi&)>& r) : thread (&t), receiver (&r) {}
        detail::WorkerThread* thread;
        std::function<bool (const ToUi&)>* receiver;
    };

    struct Handlers
    {
        /** Worker thread, once, before any message: looks up what the worker needs. */
        std::function<void (Outbox&)> onStart;
        /** Worker thread: one message; false for a kind it does not take. */
        std::function<bool (const ToWorker&, Outbox&)> onMessage;
        /** GUI thread: one answer; false for a kind it does not take. */
        std::function<bool (const ToUi&)> onAnswer;
    };

    Worker (std::string name, Handlers handlersToUse)
        : handlers (std::make_unique<Handlers> (std::move (handlersToUse))),
          thread (std::move (name), [h = handlers.get()] (detail::WorkerThread& started) {
              Outbox outbox (started, h->onAnswer);
              if (h->onStart)
                  h->onStart (outbox);
          })
    {
    }

    /** GUI thread. Queues a message for the worker; ignored once it has stopped. */
    void send (ToWorker message)
    {
        thread.post ([this, message = std::move (message)] {
            Outbox outbox (thread, handlers->onAnswer);
            if (! handlers->onMessage (message, outbox))
                detail::WorkerThread::reportUnsupported (messageTypeName (message));
        });
    }

    /** GUI thread. See the class comment. */
    void stop() { thread.stop(); }
    bool isRunning() const { return thread.isRunning(); }
    const std::string& name() const { return thread.name(); }

private:
    // Declared first: the thread, which uses them, is joined before they go.
    std::unique_ptr<Handlers> handlers;
    detail::WorkerThread thread;
};

/** Hears an exception that escaped a worker's message (the worker goes on with the next one):
    the worker's name and the error. It runs on the worker's thread. */
using WorkerErrorListener = std::function<void (const std::string& workerName, std::exception_ptr error)>;

/** Any thread. Installs the process's listener (empty: none) and returns the previous one. */
TOOLKIT_API WorkerErrorListener setWorkerErrorListener (WorkerErrorListener listener);

/** GUI thread. Stops and joins every worker of the process (see `Worker`): the host calls it at
    quit before it stops the engine that the workers call. */
TOOLKIT_API void stopAllWorkers();

/** On a worker's thread: whether that worker is being stopped (for code deep in a message that
    has no `Outbox` at hand); false on any other thread. */
TOOLKIT_API bool currentWorkerIsStopping();

/** The OS's thread name for `name`: at most 15 bytes, never a partial UTF-8 character. */
TOOLKIT_API std::string osThreadName (std::string_view name);
} // namespace toolkit
