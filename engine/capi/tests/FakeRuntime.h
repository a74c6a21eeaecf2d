#pragma once

#include "engine/capi/EngineLifecycle.h"
#include "engine/capi/UiCallbackBridge.h"
#include "engine/capi/kelvo_engine_lifecycle.h"
#include "engine/capi/kelvo_ui_callback_bridge.h"
#include "engine/capi/kelvo_value_records.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kelvo::testing
{
/** The text of an owned copy the engine returned (empty for NULL), released. */
inline std::string takeText (const char* text)
{
    std::string copy = text == nullptr ? "" : text;
    freeUtf8Pointer (text);
    return copy;
}

/** A UI runtime for the tests: posted messages queue up until the test, acting as the UI's port
    receiver on the main thread, drains them. The thread that installs it is the UI thread.
    One at a time; the engine's bridge reaches it through the function table only. */
struct FakeRuntime
{
    std::mutex mutex;
    std::deque<int64_t> messages;
    std::vector<int64_t> postedToPorts;
    bool acceptPosts = true;
    bool instanceCurrent = true;
    std::atomic<int> persistentMade { 0 }, persistentDeleted { 0 };
    std::atomic<int> executorCalls { 0 };
    UiObjectHandle lastExecuted = nullptr;
    std::vector<int64_t> executedKeys;   // of closures made by closureWithKey, in run order
    std::thread::id uiThread;
    std::vector<std::pair<void*, UiHandleFinalizer>> finalizers;

    static inline FakeRuntime* current = nullptr;
    static constexpr int64_t port = 42;

    /** Makes this the runtime: reads its table, registers the port from the calling thread and
        assigns the closure executor. */
    void install()
    {
        current = this;
        uiThread = std::this_thread::get_id();
        UiRuntimeApiTable table { 2, 7, entries() };
        ASSERT_EQ (kelvo_initUiRuntimeApi (&table), 0);
        kelvo_registerUiSendPort (port);
        kelvo_assignUiClosureExecutor (&executor);
        capi::setShuttingDownUiRuntime (false);
    }

    /** What the UI's port receiver does: hands every message back to the engine, also those
        posted while draining. Returns how many ran. */
    int drain()
    {
        int executed = 0;
        for (;;)
        {
            int64_t message;
            {
                std::scoped_lock lock (mutex);
                if (messages.empty())
                    return executed;
                message = messages.front();
                messages.pop_front();
            }
            kelvo_executeUiCallback (reinterpret_cast<void*> (static_cast<intptr_t> (message)));
            ++executed;
        }
    }

    size_t pending()
    {
        std::scoped_lock lock (mutex);
        return messages.size();
    }

    /** A closure as the UI would pass it; its object handle encodes its key. */
    static UiClosure closureWithKey (int64_t key)
    {
        return { reinterpret_cast<UiObjectHandle> (static_cast<intptr_t> (closureHandleBase + key)), key };
    }

    static bool post (int64_t toPort, UiPortMessage* message)
    {
        std::scoped_lock lock (current->mutex);
        if (! current->acceptPosts || message->type != UI_PORT_MESSAGE_TYPE_INT64)
            return false;
        current->postedToPorts.push_back (toPort);
        current->messages.push_back (message->value);
        return true;
    }

    static UiPersistentHandle newPersistent (UiObjectHandle object)
    {
        ++current->persistentMade;
        return reinterpret_cast<UiPersistentHandle> (object);
    }

    static UiObjectHandle fromPersistent (UiPersistentHandle handle) { return reinterpret_cast<UiObjectHandle> (handle); }

    static void deletePersistent (UiPersistentHandle)
    {
        EXPECT_EQ (std::this_thread::get_id(), current->uiThread);
        ++current->persistentDeleted;
    }

    static UiRuntimeInstanceHandle currentInstance()
    {
        static int instance;
        return std::this_thread::get_id() == current->uiThread && current->instanceCurrent
                 ? reinterpret_cast<UiRuntimeInstanceHandle> (&instance)
                 : nullptr;
    }

    /** Kept until runFinalizers, as the runtime keeps them until it collects the owner. */
    static UiFinalizableHandle newFinalizable (UiObjectHandle, void* peer, intptr_t, UiHandleFinalizer finalizer)
    {
        current->finalizers.push_back ({ peer, finalizer });
        static int handle;
        return reinterpret_cast<UiFinalizableHandle> (&handle);
    }

    /** What the runtime does at its shutdown at the latest: runs every finalizer, once. */
    void runFinalizers()
    {
        for (const auto& [peer, finalizer] : std::exchange (finalizers, {}))
            finalizer (nullptr, peer);
    }

    static void executor (UiObjectHandle handle)
    {
        ++current->executorCalls;
        current->lastExecuted = handle;
        current->executedKeys.push_back (static_cast<int64_t> (reinterpret_cast<intptr_t> (handle)) - closureHandleBase);
    }

    template <typename Fn>
    static void (*entry (Fn fn)) (void)
    {
        return reinterpret_cast<void (*) (void)> (fn);
    }

    /** Every function the engine uses, and one name it does not know. */
    static const UiRuntimeApiEntry* entries()
    {
        static const UiRuntimeApiEntry all[] = {
            { UI_RUNTIME_POST_MESSAGE, entry (&post) },
            { UI_RUNTIME_NEW_PERSISTENT_HANDLE, entry (&newPersistent) },
            { UI_RUNTIME_HANDLE_FROM_PERSISTENT, entry (&fromPersistent) },
            { UI_RUNTIME_DELETE_PERSISTENT_HANDLE, entry (&deletePersistent) },
            { UI_RUNTIME_CURRENT_INSTANCE, entry (&currentInstance) },
            { UI_RUNTIME_NEW_FINALIZABLE_HANDLE, entry (&newFinalizable) },
            { "SomethingTheEngineDoesNotUse", entry (&executor) },
            { nullptr, nullptr },
        };
        return all;
    }

private:
    static constexpr int64_t closureHandleBase = 0x1000;
};

/** A test with the real engine, started by kelvo_startAudioEngine over a FakeRuntime on the
    test's thread, and stopped after the test with every posted callback delivered. */
class FakeRuntimeEngineTest : public ::testing::Test
{
protected:
    FakeRuntime runtime;

    void SetUp() override
    {
        runtime.install();
        kelvo_startAudioEngine (reinterpret_cast<UiObjectHandle> (&runtime));
        ASSERT_NE (capi::currentEngine(), nullptr);
    }

    void TearDown() override
    {
        runtime.drain();
        kelvo_stopAudioEngine();
        runtime.drain();
        runtime.runFinalizers();
        capi::setShuttingDownUiRuntime (false);
        // The stop deletes JUCE's message manager; the other suites expect one on this thread.
        juce::MessageManager::getInstance();
    }

    AudioEngine& engine() { return *capi::currentEngine(); }
};
} // namespace kelvo::testing
