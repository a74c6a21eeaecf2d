#pragma once

#include "engine/capi/kelvo_ui_callback_bridge.h"

#include <functional>
#include <memory>

/** Runs a callable on the UI thread: at once when called there while the runtime is current,
    otherwise later, through a callback object posted to the UI port. Any thread. An empty
    callable is ignored. */
void kelvo_dispatchExecutionToUi (std::function<void()> callable);

namespace kelvo::capi
{
/** The engine's hold on one UI closure. Always shared: a change forwarder holds one share
    and every callback it dispatches holds another until it has run. The persistent handle is
    deleted on the UI thread when the last share goes, never while the runtime shuts down. */
class UiScopedPersistentClosure
{
public:
    /** Makes a persistent handle for the closure. UI thread (inside a registration call). */
    static std::shared_ptr<UiScopedPersistentClosure> make (UiClosure closure);

    ~UiScopedPersistentClosure();

    UiScopedPersistentClosure (const UiScopedPersistentClosure&) = delete;
    UiScopedPersistentClosure& operator= (const UiScopedPersistentClosure&) = delete;

    int64_t key() const { return closureKey; }

    /** Calls the UI's closure executor with the closure. UI thread only (inside a
        dispatched callback); does nothing when no executor is assigned. */
    void run() const;

private:
    UiScopedPersistentClosure (UiPersistentHandle, int64_t);

    UiPersistentHandle handle;
    int64_t closureKey;
};

/** The flag that engine start clears and engine teardown sets: while it is set, releasing a
    closure leaves its persistent handle to the runtime. */
bool isShuttingDownUiRuntime();
void setShuttingDownUiRuntime (bool shuttingDown);

/** Makes a finalizable handle through the runtime (used by the engine start). */
UiFinalizableHandle newUiFinalizableHandle (UiObjectHandle object, void* peer, intptr_t externalSize,
                                            UiHandleFinalizer finalizer);

/** Whether the calling thread is the registered UI thread and the runtime is current on it. */
bool isOnUiThread();

/** Whether the calling thread is the registered UI thread, whatever the runtime's state. */
bool isOnRegisteredUiThread();
} // namespace kelvo::capi
