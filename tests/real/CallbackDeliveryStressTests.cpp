#include "engine/capi/UiCallbackBridge.h"
#include "tests/real/EngineFixture.h"
#include "toolkit/UiObject.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// Engine threads dispatch callbacks to the UI the way the change forwarders do; every one must
// run once, on the GUI thread, through the bridge's port and closure executor.
TEST (CallbackDeliveryStress, FourEngineThreadsPostingFiveThousandEachRunTwentyThousandOnTheGuiThread)
{
    ASSERT_NE (realtests::EngineFixture::instance().startedBridge(), nullptr);

    constexpr int threads = 4;
    constexpr int callbacksPerThread = 5000;
    const auto guiThread = std::this_thread::get_id();
    int runs = 0; // GUI thread only: ThreadSanitizer reports any other access
    std::atomic<int> offThread { 0 };

    auto closure = std::make_shared<toolkit::Closure> ([&] {
        if (std::this_thread::get_id() != guiThread)
            ++offThread;
        ++runs;
    });
    auto held = kelvo::capi::UiScopedPersistentClosure::make ({ closure->handle(), 42 });

    std::vector<std::thread> engineThreads;
    for (int t = 0; t < threads; ++t)
        engineThreads.emplace_back ([held] {
            for (int i = 0; i < callbacksPerThread; ++i)
                kelvo_dispatchExecutionToUi ([held] { held->run(); });
        });

    const bool allRan = uitest::UiTestApp::waitUntil ([&] { return runs >= threads * callbacksPerThread; },
                                                      std::chrono::seconds (120));
    for (auto& thread : engineThreads)
        thread.join();
    uitest::UiTestApp::processEvents();

    EXPECT_TRUE (allRan);
    EXPECT_EQ (runs, threads * callbacksPerThread);
    EXPECT_EQ (offThread.load(), 0);
}
} // namespace
