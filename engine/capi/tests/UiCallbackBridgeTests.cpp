#include "engine/capi/EngineListeners.h"
#include "engine/capi/UiCallbackBridge.h"
#include "engine/capi/tests/FakeRuntime.h"
#include "engine/testing/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using kelvo::capi::UiScopedPersistentClosure;

namespace
{
using kelvo::testing::FakeRuntime;

UiClosure closureWithKey (int64_t key)
{
    return FakeRuntime::closureWithKey (key);
}

class UiCallbackBridge : public ::testing::Test
{
protected:
    FakeRuntime runtime;

    void SetUp() override { runtime.install(); }

    void TearDown() override
    {
        drain();
        kelvo::capi::setShuttingDownUiRuntime (false);
    }

    int drain() { return runtime.drain(); }
    size_t pending() { return runtime.pending(); }
};

// Counts its own live copies, to show when a callback object and what it captured are freed.
struct LiveCounter
{
    static inline std::atomic<int> alive { 0 };
    LiveCounter() { ++alive; }
    LiveCounter (const LiveCounter&) { ++alive; }
    ~LiveCounter() { --alive; }
};
} // namespace

TEST_F (UiCallbackBridge, AcceptsOnlyMajorVersionTwo)
{
    for (int major : { 1, 3, 0 })
    {
        UiRuntimeApiTable table { major, 0, FakeRuntime::entries() };
        EXPECT_EQ (kelvo_initUiRuntimeApi (&table), -1) << major;
    }
    // A rejected table changes nothing: callbacks from other threads are still posted.
    std::thread ([] { kelvo_dispatchExecutionToUi ([] {}); }).join();
    EXPECT_EQ (pending(), 1u);
}

TEST_F (UiCallbackBridge, MissingNamesLeaveTheirSlotsEmpty)
{
    const UiRuntimeApiEntry onlyCurrent[] = { { UI_RUNTIME_CURRENT_INSTANCE, FakeRuntime::entry (&FakeRuntime::currentInstance) }, { nullptr, nullptr } };
    UiRuntimeApiTable table { 2, 99, onlyCurrent };
    ASSERT_EQ (kelvo_initUiRuntimeApi (&table), 0);

    // No post function: a callback from another thread is dropped, and freed.
    LiveCounter::alive = 0;
    std::thread ([] { kelvo_dispatchExecutionToUi ([counter = LiveCounter()] {}); }).join();
    EXPECT_EQ (LiveCounter::alive, 0);
    EXPECT_EQ (pending(), 0u);
}

TEST_F (UiCallbackBridge, RunsInlineOnTheUiThreadAndPostsOtherwise)
{
    int runs = 0;
    kelvo_dispatchExecutionToUi ([&] { ++runs; });
    EXPECT_EQ (runs, 1);
    EXPECT_EQ (pending(), 0u);

    // Same thread, but the runtime is not current there: posted, not run.
    runtime.instanceCurrent = false;
    kelvo_dispatchExecutionToUi ([&] { ++runs; });
    runtime.instanceCurrent = true;
    EXPECT_EQ (runs, 1);
    EXPECT_EQ (pending(), 1u);
    EXPECT_EQ (drain(), 1);
    EXPECT_EQ (runs, 2);
}

namespace
{
int deviceChanges = 0;
void countDeviceChange() { ++deviceChanges; }
} // namespace

TEST_F (UiCallbackBridge, DeviceChangesReachTheUiCallbackUntilTheListenerGoes)
{
    deviceChanges = 0;
    juce::ChangeBroadcaster device;
    {
        const kelvo::capi::DeviceManagerListener listener (device, &countDeviceChange);
        device.sendSynchronousChangeMessage();
        EXPECT_EQ (deviceChanges, 1);   // on the UI thread: at once

        runtime.instanceCurrent = false;
        device.sendSynchronousChangeMessage();
        runtime.instanceCurrent = true;
        EXPECT_EQ (deviceChanges, 1);
        EXPECT_EQ (drain(), 1);
        EXPECT_EQ (deviceChanges, 2);
    }
    device.sendSynchronousChangeMessage();
    EXPECT_EQ (deviceChanges, 2);
}

TEST_F (UiCallbackBridge, ACallbackFromAnotherThreadRunsOnceOnTheUiThreadAndIsFreed)
{
    LiveCounter::alive = 0;
    std::thread::id ranOn;
    int runs = 0;
    std::thread ([&] { kelvo_dispatchExecutionToUi ([&, counter = LiveCounter()] { ++runs; ranOn = std::this_thread::get_id(); }); }).join();

    EXPECT_EQ (runs, 0);
    EXPECT_EQ (LiveCounter::alive, 1);
    EXPECT_EQ (runtime.postedToPorts, std::vector<int64_t> { 42 });
    EXPECT_EQ (drain(), 1);
    EXPECT_EQ (runs, 1);
    EXPECT_EQ (ranOn, std::this_thread::get_id());
    EXPECT_EQ (LiveCounter::alive, 0);
}

TEST_F (UiCallbackBridge, EmptyCallablesAreNeitherPostedNorRun)
{
    kelvo_dispatchExecutionToUi ({});
    std::thread ([] { kelvo_dispatchExecutionToUi ({}); }).join();
    EXPECT_EQ (pending(), 0u);

    kelvo_executeUiCallback (nullptr);
    kelvo_executeUiCallback (new std::function<void()>());   // freed, not called
}

TEST_F (UiCallbackBridge, ARefusedPostFreesTheCallback)
{
    LiveCounter::alive = 0;
    runtime.acceptPosts = false;
    std::thread ([] { kelvo_dispatchExecutionToUi ([counter = LiveCounter()] {}); }).join();
    EXPECT_EQ (LiveCounter::alive, 0);
}

TEST_F (UiCallbackBridge, ClosuresRunThroughTheExecutorOnlyWhenOneIsAssigned)
{
    auto closure = UiScopedPersistentClosure::make (closureWithKey (5));
    EXPECT_EQ (closure->key(), 5);
    closure->run();
    EXPECT_EQ (runtime.executorCalls, 1);
    EXPECT_EQ (runtime.lastExecuted, closureWithKey (5).handle);

    kelvo_clearUiClosureExecutor();
    closure->run();
    EXPECT_EQ (runtime.executorCalls, 1);
}

TEST_F (UiCallbackBridge, TheLastShareReleasesThePersistentHandleOnTheUiThreadOnly)
{
    // Released on the UI thread: at once.
    UiScopedPersistentClosure::make (closureWithKey (1)).reset();
    EXPECT_EQ (runtime.persistentDeleted, 1);

    // Released on a worker: only when the posted deletion runs on the UI thread.
    auto onWorker = UiScopedPersistentClosure::make (closureWithKey (2));
    std::thread ([share = std::move (onWorker)]() mutable { share.reset(); }).join();
    EXPECT_EQ (runtime.persistentDeleted, 1);
    EXPECT_EQ (drain(), 1);
    EXPECT_EQ (runtime.persistentDeleted, 2);

    // A dispatched callback holds a share until it has run.
    auto held = UiScopedPersistentClosure::make (closureWithKey (3));
    std::thread ([held] { kelvo_dispatchExecutionToUi ([held] { held->run(); }); }).join();
    held.reset();
    EXPECT_EQ (runtime.persistentDeleted, 2);
    EXPECT_EQ (drain(), 1);
    EXPECT_EQ (runtime.persistentDeleted, 3);
    EXPECT_EQ (runtime.executorCalls, 1);

    // While the runtime shuts down nothing is deleted, on any thread.
    kelvo::capi::setShuttingDownUiRuntime (true);
    UiScopedPersistentClosure::make (closureWithKey (4)).reset();
    auto late = UiScopedPersistentClosure::make (closureWithKey (5));
    std::thread ([share = std::move (late)]() mutable { share.reset(); }).join();
    EXPECT_EQ (pending(), 0u);
    EXPECT_EQ (runtime.persistentDeleted, 3);
}

namespace
{
std::vector<intptr_t> mockValues;
void mockCallback (intptr_t value)
{
    mockValues.push_back (value);
}
} // namespace

TEST_F (UiCallbackBridge, MockCallbackFiresAfterAtLeastOneMillisecondWithItsValue)
{
    mockValues.clear();
    kelvo_triggerMockCallbackIn (0);   // no callback registered yet when armed
    kelvo_registerMockUiCallback (mockCallback);
    kelvo_triggerMockCallbackIn (-3);

    ASSERT_TRUE (kelvo::testing::pumpUntil ([] { return mockValues.size() == 2; }, 2000));
    EXPECT_EQ (mockValues, (std::vector<intptr_t> { 0, -3 }));

    kelvo_registerMockUiCallback (nullptr);
    kelvo_triggerMockCallbackIn (0);
    // Nothing is registered, so there is no state to wait for: the loop runs well past the
    // 1 ms delay, by when a callback that wrongly fired would have been delivered.
    kelvo::testing::pumpMessages (100);
    EXPECT_EQ (mockValues.size(), 2u);
}

TEST_F (UiCallbackBridge, ManyThreadsDispatchingAtOnceEachRunExactlyOnce)
{
    constexpr int threads = 8, perThread = 200;
    std::atomic<int> runs { 0 };
    auto closure = UiScopedPersistentClosure::make (closureWithKey (9));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back ([&, share = closure] {
            for (int i = 0; i < perThread; ++i)
                kelvo_dispatchExecutionToUi ([&runs, share] { ++runs; share->run(); });
        });

    int drained = 0;
    while (drained < threads * perThread)
        drained += drain();
    for (auto& w : workers)
        w.join();
    drained += drain();

    EXPECT_EQ (drained, threads * perThread);
    EXPECT_EQ (runs, threads * perThread);
    closure.reset();
    drain();
    EXPECT_EQ (runtime.persistentDeleted, 1);
}
