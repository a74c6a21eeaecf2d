#include "engine/testing/MessagePump.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace kelvo::testing
{
void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return condition();
        pumpMessages (2);
    }
    return true;
}

bool pumpPendingMessages (int timeoutMilliseconds)
{
    // Shared, so that a marker still queued when the wait times out has something to set.
    auto arrived = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([arrived] { arrived->store (true); });
    return pumpUntil ([&arrived] { return arrived->load(); }, timeoutMilliseconds);
}
} // namespace kelvo::testing
