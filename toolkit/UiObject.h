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
/** A UI closure: a UI object that can be called with no arguments on the UI thread.

    The engine may keep a closure (by persistent handle) longer than the view that made it; a
    closure made with its owner's guard runs nothing once the owner has ended. */
class TOOLKIT_API Closure : public UiObject
{
public:
    explicit Closure (std::function<void()> body) : function (std::move (body)) {}

    /** Runs `body` only while `ownerGuard` can still be locked. */
    Closure (std::weak_ptr<const void> ownerGuard, std::function<void()> body)
        : function (std::move (body)), guard (std::move (ownerGuard)), guarded (true)
    {
    }

    /** UI thread. The owner is held for the length of the run, so the body may end it. */
    void operator()() const
    {
        const auto owner = guard.lock();
        if (guarded && owner == nullptr)
            return;
        if (function)
            function();
    }

    /** Whether the closure still has an owner to run for (always true without a guard). */
    bool ownerAlive() const { return ! guarded || ! guard.expired(); }

private:
    std::function<void()> function;
    std::weak_ptr<const void> guard;
    bool guarded = false;
};
} // namespace toolkit
