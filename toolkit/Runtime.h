#pragma once

#include "toolkit/ToolkitExport.h"
#include "toolkit/UiObject.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

namespace toolkit
{
/** The UI runtime: one per process, created on the GUI thread, on which it is then current.

    It offers native code its API table (names and functions as laid out in
    ui_runtime_native_api.h), receiving ports that deliver integer messages on the GUI thread,
    persistent handles and finalizable handles. */
class TOOLKIT_API Runtime
{
public:
    /** GUI thread. Makes this runtime current on the calling thread. */
    Runtime();
    /** GUI thread. Runs the finalizers of objects still alive and closes every port. */
    ~Runtime();

    Runtime (const Runtime&) = delete;
    Runtime& operator= (const Runtime&) = delete;

    /** The process's runtime, or nullptr before one exists. */
    static Runtime* instance();

    /** The runtime current on the calling thread, or nullptr (any thread). */
    static Runtime* currentOnThisThread();

    /** The table handed to native code (a UiRuntimeApiTable, valid for the runtime's life). */
    void* nativeApiTable();

    /** Opens a port whose integer messages are handed to the receiver on the GUI thread, in
        the order they were posted. GUI thread. */
    int64_t openReceivePort (std::function<void (int64_t)> receiver);
    /** Closes a port; messages still in flight to it are dropped. GUI thread. */
    void closeReceivePort (int64_t port);

    /** Posts an integer message to a port. Any thread. False when no such port is open. */
    bool post (int64_t port, int64_t value);

    /** Keeps an object alive until the runtime shuts down (the UI's global roots). */
    void retain (std::shared_ptr<UiObject> object);

    /** Registers an object whose finalizers must run at the latest at shutdown. Any thread. */
    void trackFinalizable (const std::shared_ptr<UiObject>& object);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
} // namespace toolkit
