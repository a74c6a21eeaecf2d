/*
 * Checks a runtime through the table of named functions it offers: the tests look functions up by
 * name and call them as native code would, to post messages from another thread and to make
 * handles to objects. Posted messages are received while the test pumps the Qt event loop, and the
 * handle test ends the runtime's scope to see what shutdown releases. The main function here
 * creates the Qt application before the tests run.
 */
#include "toolkit/Runtime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <thread>

namespace
{
// The table ends at an entry with a null name, and a null result means the name is not offered. Fn
// must be the function's real type if it is to be called, since nothing checks the cast.
template <typename Fn>
Fn lookUp (toolkit::Runtime& runtime, const char* name)
{
    auto* table = static_cast<const UiRuntimeApiTable*> (runtime.nativeApiTable());
    for (auto* entry = table->entries; entry->name != nullptr; ++entry)
        if (std::string (entry->name) == name)
            return reinterpret_cast<Fn> (entry->function);
    return nullptr;
}

bool processEventsUntil (const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (! condition() && timer.elapsed() < 5000)
        QCoreApplication::processEvents (QEventLoop::AllEvents, 5);
    return condition();
}

// The peer is a counter, so a test sees both that the finalizer ran and that it ran just once.
void recordFinalized (void*, void* peer)
{
    ++*static_cast<int*> (peer);
}
} // namespace

TEST (Runtime, OffersItsTableAtMajorVersionTwoAndIsCurrentOnlyOnItsThread)
{
    toolkit::Runtime runtime;
    auto* table = static_cast<const UiRuntimeApiTable*> (runtime.nativeApiTable());
    EXPECT_EQ (table->major, 2);

    auto current = lookUp<UiRuntimeCurrentInstanceFn> (runtime, UI_RUNTIME_CURRENT_INSTANCE);
    ASSERT_NE (current, nullptr);
    EXPECT_NE (current(), nullptr);
    // Starts as a made-up value that is not null, so the null found afterwards must come from the
    // call on the other thread.
    UiRuntimeInstanceHandle onOtherThread = reinterpret_cast<UiRuntimeInstanceHandle> (1);
    std::thread ([&] { onOtherThread = current(); }).join();
    EXPECT_EQ (onOtherThread, nullptr);

    // One plain function type does for all of them, as they are only compared with null and not
    // called.
    for (auto* name : { UI_RUNTIME_POST_MESSAGE, UI_RUNTIME_NEW_PERSISTENT_HANDLE, UI_RUNTIME_HANDLE_FROM_PERSISTENT,
                        UI_RUNTIME_DELETE_PERSISTENT_HANDLE, UI_RUNTIME_NEW_FINALIZABLE_HANDLE })
        EXPECT_NE ((lookUp<void (*)()> (runtime, name)), nullptr) << name;
}

TEST (Runtime, PortsDeliverIntegerMessagesOnTheGuiThreadInPostingOrder)
{
    toolkit::Runtime runtime;
    std::vector<int64_t> received;
    std::vector<std::thread::id> threads;
    const auto port = runtime.openReceivePort ([&] (int64_t v) {
        received.push_back (v);
        threads.push_back (std::this_thread::get_id());
    });
    auto post = lookUp<UiRuntimePostMessageFn> (runtime, UI_RUNTIME_POST_MESSAGE);

    std::thread ([&] {
        for (int64_t i = 0; i < 100; ++i)
        {
            // The message lives for one turn of the loop, while its delivery comes after the
            // thread has ended, so the port must hold the value itself.
            UiPortMessage message { UI_PORT_MESSAGE_TYPE_INT64, i };
            EXPECT_TRUE (post (port, &message));
        }
    }).join();

    ASSERT_TRUE (processEventsUntil ([&] { return received.size() == 100; }));
    for (int64_t i = 0; i < 100; ++i)
        EXPECT_EQ (received[(size_t) i], i);
    for (auto id : threads)
        EXPECT_EQ (id, std::this_thread::get_id());

    // The port is still open here, so the refusal is due to the message type alone.
    UiPortMessage wrongType { 1, 5 };
    EXPECT_FALSE (post (port, &wrongType));
    runtime.closeReceivePort (port);
    UiPortMessage late { UI_PORT_MESSAGE_TYPE_INT64, 1 };
    EXPECT_FALSE (post (port, &late));
    EXPECT_FALSE (post (port + 1000, &late));
}

TEST (Runtime, PersistentHandlesKeepObjectsAliveAndFinalizersRunAtTheLatestAtShutdown)
{
    // The counters are declared outside the runtime's scope because a finalizer writes to one of
    // them while the runtime is being destroyed.
    int finalizedEarly = 0, finalizedAtShutdown = 0;
    std::weak_ptr<UiObject> watched;
    {
        toolkit::Runtime runtime;
        auto newPersistent = lookUp<UiRuntimeNewPersistentHandleFn> (runtime, UI_RUNTIME_NEW_PERSISTENT_HANDLE);
        auto fromPersistent = lookUp<UiRuntimeHandleFromPersistentFn> (runtime, UI_RUNTIME_HANDLE_FROM_PERSISTENT);
        auto deletePersistent = lookUp<UiRuntimeDeletePersistentHandleFn> (runtime, UI_RUNTIME_DELETE_PERSISTENT_HANDLE);
        auto newFinalizable = lookUp<UiRuntimeNewFinalizableHandleFn> (runtime, UI_RUNTIME_NEW_FINALIZABLE_HANDLE);

        auto object = std::make_shared<toolkit::Closure> ([] {});
        watched = object;
        auto* persistent = newPersistent (object->handle());
        newFinalizable (object->handle(), &finalizedEarly, 8, recordFinalized);
        object.reset();
        ASSERT_FALSE (watched.expired());
        EXPECT_NE (fromPersistent (persistent), nullptr);
        // The persistent handle is the last owner, so deleting it destroys the object at once and
        // its finalizer runs. The finalizable handle keeps nothing alive.
        deletePersistent (persistent);
        EXPECT_TRUE (watched.expired());
        EXPECT_EQ (finalizedEarly, 1);

        auto kept = std::make_shared<toolkit::Closure> ([] {});
        // The runtime now shares ownership, so the object outlives the reset below and is
        // finalized when the runtime goes.
        runtime.retain (kept);
        newFinalizable (kept->handle(), &finalizedAtShutdown, 8, recordFinalized);
        kept.reset();
        EXPECT_EQ (finalizedAtShutdown, 0);
    }
    EXPECT_EQ (finalizedAtShutdown, 1);
}

int main (int argc, char** argv)
{
    // Event processing needs the application object, so it is made first and lives until the last
    // test has ended.
    QCoreApplication application (argc, argv);
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
