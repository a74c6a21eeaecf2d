#include "host/JuceMessagePump.h"

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <QSocketNotifier>
#include <QThread>

#include <algorithm>

namespace juce
{
// JUCE's Linux dispatch of one message from its queue; internal to juce_events, so declared here.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace mixwell::host
{
namespace
{
    // While no JUCE run loop exists (between an engine stop and a start), how often the pump
    // looks for a new one.
    constexpr int lookForRunLoopMs = 500;
} // namespace

/** Told by JUCE's run loop when descriptors are added or removed, on the thread that changes
    them. */
struct JuceMessagePump::RunLoopListener final : juce::LinuxEventLoopInternal::Listener
{
    explicit RunLoopListener (JuceMessagePump& owner) : pump (owner) {}

    void fdCallbacksChanged() override
    {
        // A descriptor that is going is closed right after this call: stop watching it now.
        if (QThread::currentThread() == pump.thread())
            pump.unwatchVanished();

        // The run loop itself may be going, and a new one coming: follow it once this change
        // has run its course.
        QMetaObject::invokeMethod (&pump, [p = &pump] { p->follow(); }, Qt::QueuedConnection);
    }

    JuceMessagePump& pump;
};

JuceMessagePump::JuceMessagePump (QObject* parent) : QObject (parent), listener (std::make_unique<RunLoopListener> (*this))
{
    lookForRunLoop.setInterval (lookForRunLoopMs);
    QObject::connect (&lookForRunLoop, &QTimer::timeout, this, &JuceMessagePump::follow);
    follow();
}

JuceMessagePump::~JuceMessagePump()
{
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*listener);
    notifiers.clear();
}

void JuceMessagePump::unwatchVanished()
{
    const auto registered = juce::MessageManager::getInstanceWithoutCreating() != nullptr
                                ? juce::LinuxEventLoopInternal::getRegisteredFds()
                                : std::vector<int> {};

    std::erase_if (notifiers, [&registered] (const auto& entry) {
        return std::find (registered.begin(), registered.end(), entry.first) == registered.end();
    });
}

void JuceMessagePump::follow()
{
    unwatchVanished();

    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
    {
        lookForRunLoop.start();
        return;
    }

    lookForRunLoop.stop();
    // Once per run loop: adding a listener that is already there changes nothing.
    juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*listener);

    for (const auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
    {
        if (notifiers.count (fd) != 0)
            continue;

        auto notifier = std::make_unique<QSocketNotifier> (fd, QSocketNotifier::Read);
        QObject::connect (notifier.get(), &QSocketNotifier::activated, this, &JuceMessagePump::dispatchPending);
        notifiers.emplace (fd, std::move (notifier));
    }

    // Whatever was posted before the descriptors were watched.
    dispatchPending();
}

void JuceMessagePump::dispatchPending()
{
    // JUCE's dispatch waits for its run loop forever when none exists: only pump while JUCE's
    // message manager (and with it the run loop) is alive; the engine stop deletes it.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    // Bounded, so that a stream of messages posted faster than they run cannot starve Qt; a
    // descriptor left readable wakes the pump again.
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}
} // namespace mixwell::host
