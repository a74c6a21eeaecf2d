/*
 * Gives native code a table of type-erased functions and carries integer messages to receivers on
 * the GUI thread. A post puts the message in a locked queue and one wake-up event in Qt's queue;
 * handling that event takes one message, looks its port up again and calls the receiver. Table
 * functions that need the runtime find it through the static pointers that the constructor sets
 * and the destructor clears.
 */
#include "toolkit/Runtime.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>

#include <deque>
#include <map>
#include <mutex>
#include <vector>

// Each handle is a separate allocation with its own strong reference, so an object with two of
// them lives until both are deleted.
struct UiPersistent
{
    std::shared_ptr<UiObject> object;
};

namespace toolkit
{
namespace
{
    Runtime* processRuntime = nullptr;
    thread_local Runtime* currentRuntime = nullptr;

    bool postMessage (int64_t port, UiPortMessage* message)
    {
        auto* runtime = Runtime::instance();
        if (runtime == nullptr || message == nullptr || message->type != UI_PORT_MESSAGE_TYPE_INT64)
            return false;
        return runtime->post (port, message->value);
    }

    UiPersistentHandle newPersistentHandle (UiObjectHandle object)
    {
        if (object == nullptr)
            return nullptr;
        return new UiPersistent { UiObject::fromHandle (object)->shared_from_this() };
    }

    UiObjectHandle handleFromPersistent (UiPersistentHandle handle)
    {
        return handle != nullptr && handle->object != nullptr ? handle->object->handle() : nullptr;
    }

    void deletePersistentHandle (UiPersistentHandle handle)
    {
        delete handle;
    }

    UiRuntimeInstanceHandle currentInstance()
    {
        return reinterpret_cast<UiRuntimeInstanceHandle> (Runtime::currentOnThisThread());
    }

    UiFinalizableHandle newFinalizableHandle (UiObjectHandle object, void* peer, intptr_t, UiHandleFinalizer finalizer)
    {
        if (object == nullptr)
            return nullptr;
        auto* uiObject = UiObject::fromHandle (object);
        if (auto* runtime = Runtime::instance())
            runtime->trackFinalizable (uiObject->shared_from_this());
        return uiObject->attachFinalizer (peer, finalizer);
    }

    template <typename Fn>
    void (*asEntry (Fn fn)) (void)
    {
        // The cast drops the signature; a caller must cast the pointer back to the function's own
        // type, as a call through another type is undefined.
        return reinterpret_cast<void (*) (void)> (fn);
    }
} // namespace

struct Runtime::Impl
{
    struct Port
    {
        std::function<void (int64_t)> receiver;
    };

    /** Takes one queued message off the queue for each wake-up posted to it. */
    class DeliveryContext final : public QObject
    {
    public:
        explicit DeliveryContext (Impl& runtime) : owner (runtime) {}

        static QEvent::Type wakeUp()
        {
            static const auto type = static_cast<QEvent::Type> (QEvent::registerEventType());
            return type;
        }

        bool event (QEvent* event) override
        {
            if (event->type() != wakeUp())
                return QObject::event (event);
            owner.deliverNext();
            return true;
        }

    private:
        Impl& owner;
    };

    void deliverNext()
    {
        Message next;
        {
            std::scoped_lock lock (queueMutex);
            if (queued.empty())
                return;
            next = queued.front();
            queued.pop_front();
        }
        // The copy keeps the Port alive and the lock is released before the call, so a receiver
        // may close its own port or open another. A message for a port closed since the post is
        // already popped and is dropped here: with 7 queued for closed port 1 and 9 for port 2,
        // the first wake-up uses up 7 and the second still delivers 9.
        std::shared_ptr<Port> target;
        {
            std::scoped_lock lock (portsMutex);
            if (auto it = ports.find (next.port); it != ports.end())
                target = it->second;
        }
        if (target != nullptr && target->receiver)
            target->receiver (next.value);
    }

    std::mutex portsMutex;
    std::map<int64_t, std::shared_ptr<Port>> ports;
    // Numbers only go up and are not reused, so a message left over from a closed port cannot
    // reach one opened later.
    int64_t nextPort = 1;

    std::mutex objectsMutex;
    std::vector<std::shared_ptr<UiObject>> retained;
    // Weak, so that tracking does not prolong an object's life. An object given two finalizable
    // handles is listed twice, which does no harm because runFinalizers empties the object's own
    // list on the first call.
    std::vector<std::weak_ptr<UiObject>> finalizable;

    std::vector<UiRuntimeApiEntry> entries;
    UiRuntimeApiTable table {};

    // A message waits in this queue, under a lock of ours, and a wake-up goes through Qt's
    // posted-event queue of the context, which lives on the GUI thread: one wake-up a message,
    // so that messages keep their place among the thread's other posted events. (The message
    // itself stays out of Qt's queue, whose locks a race checker cannot see.) The context
    // goes first, and its pending wake-ups with it.
    struct Message
    {
        int64_t port = 0;
        int64_t value = 0;
    };
    std::mutex queueMutex;
    std::deque<Message> queued;
    DeliveryContext deliveryContext { *this };
};

Runtime::Runtime() : impl (std::make_unique<Impl>())
{
    processRuntime = this;
    currentRuntime = this;

    // The null pair ends the list. The table keeps a bare pointer into this vector, so its size
    // must not change afterwards.
    impl->entries = {
        { UI_RUNTIME_POST_MESSAGE, asEntry (&postMessage) },
        { UI_RUNTIME_NEW_PERSISTENT_HANDLE, asEntry (&newPersistentHandle) },
        { UI_RUNTIME_HANDLE_FROM_PERSISTENT, asEntry (&handleFromPersistent) },
        { UI_RUNTIME_DELETE_PERSISTENT_HANDLE, asEntry (&deletePersistentHandle) },
        { UI_RUNTIME_CURRENT_INSTANCE, asEntry (&currentInstance) },
        { UI_RUNTIME_NEW_FINALIZABLE_HANDLE, asEntry (&newFinalizableHandle) },
        { nullptr, nullptr },
    };
    impl->table = { UI_RUNTIME_API_MAJOR_VERSION, UI_RUNTIME_API_MINOR_VERSION, impl->entries.data() };
}

Runtime::~Runtime()
{
    {
        std::scoped_lock lock (impl->portsMutex);
        impl->ports.clear();
    }

    // Strong references are gathered under the lock but the finalizers run outside it, so one that
    // calls retain or trackFinalizable does not deadlock. The ports are closed by now, so a
    // finalizer that posts gets false.
    std::vector<std::shared_ptr<UiObject>> stillAlive;
    {
        std::scoped_lock lock (impl->objectsMutex);
        for (auto& weak : impl->finalizable)
            if (auto object = weak.lock())
                stillAlive.push_back (object);
        impl->finalizable.clear();
    }
    for (auto& object : stillAlive)
        object->runFinalizers();

    {
        std::scoped_lock lock (impl->objectsMutex);
        stillAlive.clear();
        impl->retained.clear();
    }

    if (currentRuntime == this)
        currentRuntime = nullptr;
    processRuntime = nullptr;
}

Runtime* Runtime::instance()
{
    return processRuntime;
}

Runtime* Runtime::currentOnThisThread()
{
    return currentRuntime;
}

void* Runtime::nativeApiTable()
{
    return &impl->table;
}

int64_t Runtime::openReceivePort (std::function<void (int64_t)> receiver)
{
    std::scoped_lock lock (impl->portsMutex);
    const auto port = impl->nextPort++;
    impl->ports[port] = std::make_shared<Impl::Port> (Impl::Port { std::move (receiver) });
    return port;
}

void Runtime::closeReceivePort (int64_t port)
{
    std::scoped_lock lock (impl->portsMutex);
    impl->ports.erase (port);
}

bool Runtime::post (int64_t port, int64_t value)
{
    {
        // The two locks are taken one after the other, so the port can close before delivery: true
        // means queued, not delivered.
        std::scoped_lock lock (impl->portsMutex);
        if (impl->ports.find (port) == impl->ports.end())
            return false;
    }

    {
        std::scoped_lock lock (impl->queueMutex);
        impl->queued.push_back ({ port, value });
    }
    // The message must be queued before its wake-up is posted; a wake-up that ran first would find
    // the queue empty and leave the message without one.
    QCoreApplication::postEvent (&impl->deliveryContext, new QEvent (Impl::DeliveryContext::wakeUp()));
    return true;
}

void Runtime::retain (std::shared_ptr<UiObject> object)
{
    std::scoped_lock lock (impl->objectsMutex);
    impl->retained.push_back (std::move (object));
}

void Runtime::trackFinalizable (const std::shared_ptr<UiObject>& object)
{
    std::scoped_lock lock (impl->objectsMutex);
    impl->finalizable.push_back (object);
}
} // namespace toolkit
