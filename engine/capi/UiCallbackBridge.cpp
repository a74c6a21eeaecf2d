/*
 * Carries work from engine threads to the UI thread and looks after handles to UI objects.
 * kelvo_dispatchExecutionToUi runs a callable at once on the UI thread; elsewhere it moves it to
 * the heap and posts the address to the UI's port, and kelvo_executeUiCallback takes that address,
 * frees the object and runs the callable. Before this can work, kelvo_initUiRuntimeApi must fill
 * the function table and kelvo_registerUiSendPort must record the port and the thread.
 */
#include "engine/capi/UiCallbackBridge.h"

#include "engine/core/Log.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <thread>

namespace
{
// The runtime functions the bridge calls, filled from the UI's table by name.
struct RuntimeFunctions
{
    UiRuntimePostMessageFn postMessage = nullptr;
    UiRuntimeNewPersistentHandleFn newPersistentHandle = nullptr;
    UiRuntimeHandleFromPersistentFn handleFromPersistent = nullptr;
    UiRuntimeDeletePersistentHandleFn deletePersistentHandle = nullptr;
    UiRuntimeCurrentInstanceFn currentInstance = nullptr;
    UiRuntimeNewFinalizableHandleFn newFinalizableHandle = nullptr;
};

// Written during the UI's start-up on the UI thread, before any engine thread exists, and
// only read afterwards: plain variables, no lock.
RuntimeFunctions runtime;
int64_t registeredUiSendPort = 0;
std::thread::id registeredUiThreadID;
void (*closureExecutionFunction) (UiObjectHandle) = nullptr;
std::atomic<void (*) (intptr_t)> registeredMockUiCallback { nullptr };
// Atomic because the destructor of a persistent closure reads it and may run on any thread.
std::atomic<bool> shuttingDownUiRuntime { false };

using CallbackObject = std::function<void()>;

// The table ends at the entry whose name is null. A name that is not found gives a null function,
// so the bridge tests these pointers before it calls them.
template <typename Function>
Function findEntry (const UiRuntimeApiEntry* entries, const char* name)
{
    for (auto* entry = entries; entry != nullptr && entry->name != nullptr; ++entry)
        if (std::strcmp (entry->name, name) == 0)
            return reinterpret_cast<Function> (entry->function);
    return nullptr;
}
} // namespace

namespace kelvo::capi
{
// Needs a current runtime instance as well as the right thread, so it can be false on the UI
// thread itself; a dispatch from there is then posted. Before registration the stored id is that
// of no thread, so the answer is false.
bool isOnUiThread()
{
    return std::this_thread::get_id() == registeredUiThreadID
        && runtime.currentInstance != nullptr
        && runtime.currentInstance() != nullptr;
}

bool isOnRegisteredUiThread()
{
    return std::this_thread::get_id() == registeredUiThreadID;
}

bool isShuttingDownUiRuntime()
{
    return shuttingDownUiRuntime.load();
}

void setShuttingDownUiRuntime (bool shuttingDown)
{
    shuttingDownUiRuntime = shuttingDown;
}

UiFinalizableHandle newUiFinalizableHandle (UiObjectHandle object, void* peer, intptr_t externalSize,
                                            UiHandleFinalizer finalizer)
{
    if (runtime.newFinalizableHandle == nullptr)
        return nullptr;
    return runtime.newFinalizableHandle (object, peer, externalSize, finalizer);
}

std::shared_ptr<UiScopedPersistentClosure> UiScopedPersistentClosure::make (UiClosure closure)
{
    // Without the runtime function the handle stays null, and the destructor then has nothing to
    // release.
    auto handle = runtime.newPersistentHandle != nullptr ? runtime.newPersistentHandle (closure.handle) : nullptr;
    return std::shared_ptr<UiScopedPersistentClosure> (new UiScopedPersistentClosure (handle, closure.key));
}

UiScopedPersistentClosure::UiScopedPersistentClosure (UiPersistentHandle h, int64_t k)
    : handle (h), closureKey (k)
{
}

UiScopedPersistentClosure::~UiScopedPersistentClosure()
{
    // Once the runtime is shutting down, its functions are no longer called and the handle is left
    // alone.
    if (handle == nullptr || isShuttingDownUiRuntime() || runtime.deletePersistentHandle == nullptr)
        return;

    if (isOnUiThread())
    {
        runtime.deletePersistentHandle (handle);
        return;
    }

    // The handle is captured by value because this object is gone by the time the posted callable
    // runs.
    kelvo_dispatchExecutionToUi ([h = handle] {
        if (runtime.deletePersistentHandle != nullptr)
            runtime.deletePersistentHandle (h);
    });
}

// Runs on the calling thread without a hop of its own. The persistent handle is turned into an
// object handle just before the call.
void UiScopedPersistentClosure::run() const
{
    auto* executor = closureExecutionFunction;
    if (executor == nullptr || runtime.handleFromPersistent == nullptr)
        return;
    executor (runtime.handleFromPersistent (handle));
}
} // namespace kelvo::capi

void kelvo_dispatchExecutionToUi (std::function<void()> callable)
{
    if (! callable)
        return;

    if (kelvo::capi::isOnUiThread())
    {
        callable();
        return;
    }

    // The message can carry just an integer, so the callable goes to the heap and its address is
    // sent. An accepted post passes ownership to kelvo_executeUiCallback.
    auto* object = new CallbackObject (std::move (callable));
    UiPortMessage message {};
    message.type = UI_PORT_MESSAGE_TYPE_INT64;
    message.value = static_cast<int64_t> (reinterpret_cast<intptr_t> (object));

    // A refused post would never be delivered: release the callback (and what it holds) now.
    if (runtime.postMessage == nullptr || ! runtime.postMessage (registeredUiSendPort, &message))
        delete object;
}

// A null table or another major version gives -1 and leaves the stored functions as they were. 0
// does not mean that all names were found.
intptr_t kelvo_initUiRuntimeApi (void* tableAddress)
{
    const auto* table = static_cast<const UiRuntimeApiTable*> (tableAddress);
    if (table == nullptr || table->major != UI_RUNTIME_API_MAJOR_VERSION)
        return -1;

    runtime.postMessage = findEntry<UiRuntimePostMessageFn> (table->entries, UI_RUNTIME_POST_MESSAGE);
    runtime.newPersistentHandle = findEntry<UiRuntimeNewPersistentHandleFn> (table->entries, UI_RUNTIME_NEW_PERSISTENT_HANDLE);
    runtime.handleFromPersistent = findEntry<UiRuntimeHandleFromPersistentFn> (table->entries, UI_RUNTIME_HANDLE_FROM_PERSISTENT);
    runtime.deletePersistentHandle = findEntry<UiRuntimeDeletePersistentHandleFn> (table->entries, UI_RUNTIME_DELETE_PERSISTENT_HANDLE);
    runtime.currentInstance = findEntry<UiRuntimeCurrentInstanceFn> (table->entries, UI_RUNTIME_CURRENT_INSTANCE);
    runtime.newFinalizableHandle = findEntry<UiRuntimeNewFinalizableHandleFn> (table->entries, UI_RUNTIME_NEW_FINALIZABLE_HANDLE);
    return 0;
}

// Must be called on the UI thread, since the caller's thread id is what later checks compare with.
void kelvo_registerUiSendPort (int64_t port)
{
    registeredUiSendPort = port;
    registeredUiThreadID = std::this_thread::get_id();
}

void kelvo_assignUiClosureExecutor (void (*executor) (UiObjectHandle))
{
    closureExecutionFunction = executor;
}

void kelvo_clearUiClosureExecutor()
{
    closureExecutionFunction = nullptr;
}

void kelvo_executeUiCallback (void* callbackObject)
{
    auto* object = static_cast<CallbackObject*> (callbackObject);
    if (object == nullptr)
        return;

    // The callable is copied out and its heap object freed before the call, so a throwing callback
    // cannot leak it. Each address may therefore be passed in just once.
    auto copy = *object;
    delete object;

    if (! copy)
        return;

    // Nothing may leave this function: it is called by the UI runtime's port receiver.
    try
    {
        copy();
    }
    catch (const std::exception& e)
    {
        kelvo::core::logError (juce::String ("UI callback threw: ") + e.what());
    }
    catch (...)
    {
        kelvo::core::logError ("UI callback threw");
    }
}

void kelvo_registerMockUiCallback (void (*callback) (intptr_t))
{
    registeredMockUiCallback = callback;
}

void kelvo_triggerMockCallbackIn (int32_t seconds)
{
    // The product is formed in 64 bits and then limited to a positive int: 3000000 seconds become
    // 2147483647 ms, and 0 or less becomes 1 ms.
    const auto delayMs = std::clamp<int64_t> (static_cast<int64_t> (seconds) * 1000, 1,
                                              std::numeric_limits<int>::max());
    juce::Timer::callAfterDelay (static_cast<int> (delayMs), [seconds] {
        kelvo_dispatchExecutionToUi ([seconds] {
            // The callback is looked up when the work runs, not when the delay starts, so the
            // latest registration counts.
            if (auto* callback = registeredMockUiCallback.load())
                callback (static_cast<intptr_t> (seconds));
        });
    });
}
