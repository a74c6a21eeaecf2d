/*
 * Holds an object's finalizers and runs them outside the lock, each at most once.
 */
#include "toolkit/UiObject.h"

UiObject::~UiObject()
{
    runFinalizers();
}

UiFinalizableHandle UiObject::attachFinalizer (void* peer, UiHandleFinalizer function)
{
    std::scoped_lock lock (finalizerMutex);
    // Allocated one by one, so the address given out as a handle stays valid when the vector
    // grows.
    finalizers.push_back (std::make_unique<Finalizer> (Finalizer { peer, function }));
    return reinterpret_cast<UiFinalizableHandle> (finalizers.back().get());
}

void UiObject::runFinalizers()
{
    std::vector<std::unique_ptr<Finalizer>> toRun;
    {
        std::scoped_lock lock (finalizerMutex);
        toRun.swap (finalizers);
    }
    for (auto& f : toRun)
        if (f->function != nullptr)
            f->function (nullptr, f->peer);
}
