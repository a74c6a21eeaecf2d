#include "host/JuceMessagePump.h"

#include <juce_events/juce_events.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
char programName[] = "host_tests";
char* arguments[] = { programName, nullptr };
int argumentCount = 1;

/** Runs Qt's event loop until `done` holds or `timeoutMs` have passed; the time it took. */
template <typename Condition>
qint64 runEventsUntil (Condition done, int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (! done() && elapsed.elapsed() < timeoutMs)
        QCoreApplication::processEvents (QEventLoop::WaitForMoreEvents, 50);
    return elapsed.elapsed();
}

/** Posts a call from another thread, as the engine's threads do; true once it ran. */
std::shared_ptr<std::atomic<bool>> postFromAnotherThread()
{
    auto ran = std::make_shared<std::atomic<bool>> (false);
    std::thread ([ran] { juce::MessageManager::callAsync ([ran] { *ran = true; }); }).join();
    return ran;
}
} // namespace

// The pump wakes for JUCE's messages when they are posted, not on a timer; it follows the run
// loop that an engine stop deletes and a start makes anew.
TEST (JuceMessagePump, RunsMessagesAsTheyArriveAndFollowsANewRunLoop)
{
    QCoreApplication application (argumentCount, arguments);
    juce::MessageManager::getInstance();
    auto pump = std::make_unique<mixwell::host::JuceMessagePump>();
    EXPECT_GE (pump->watchedDescriptors(), 1u) << "JUCE's message queue";

    const auto first = postFromAnotherThread();
    EXPECT_LT (runEventsUntil ([&] { return first->load(); }, 2000), 500);
    EXPECT_TRUE (first->load());

    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    EXPECT_EQ (pump->watchedDescriptors(), 0u) << "a closed descriptor is never watched";

    juce::MessageManager::getInstance();
    runEventsUntil ([&] { return pump->watchedDescriptors() > 0; }, 2000);
    EXPECT_GE (pump->watchedDescriptors(), 1u) << "the new run loop's queue";

    const auto second = postFromAnotherThread();
    runEventsUntil ([&] { return second->load(); }, 2000);
    EXPECT_TRUE (second->load());

    pump.reset();
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
}
