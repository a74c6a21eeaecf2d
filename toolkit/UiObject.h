#pragma once

#include "toolkit/ToolkitExport.h"
#include "toolkit/ui_runtime_native_api.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

/** An object of the UI runtime that native code can hold by handle.

    Objects are always owned through std::shared_ptr; a raw pointer to one is its UiObjectHandle,
    valid while the UI holds the object. A persistent handle keeps it alive. When the object is
    destroyed, the finalizers attached through finalizable handles run with their peers. */
struct TOOLKIT_API UiObject : std::enable_shared_from_this<UiObject>
{
    UiObject() = default;
    virtual ~UiObject();

    UiObject (const UiObject&) = delete;
    UiObject& operator= (const UiObject&) = delete;

    UiObjectHandle handle() { return this; }
    static UiObject* fromHandle (UiObjectHandle h) { return h; }

    /** Attaches a finalizer; returns the finalizable handle. Any thread. */
    UiFinalizableHandle attachFinalizer (void* peer, UiHandleFinalizer finalizer);

    /** Runs the finalizers not yet run (at destruction, or when the runtime shuts down). */
    void runFinalizers();

private:
    struct Finalizer
    {
        void* peer;
        UiHandleFinalizer function;
    };
    std::mutex finalizerMutex;
    std::vector<std::unique_ptr<Finalizer>> finalizers;
};

namespace toolkit
{
/** A UI closure: a UI object that can be called with no arguments on the UI thread. */
class TOOLKIT_API Closure : public UiObject
{
public:
    explicit Closure (std::function<void()> body) : function (std::move (body)) {}
    void operator()() const
    {
        if (function)
            function();
    }

private:
    std::function<void()> function;
};
} // namespace toolkit
