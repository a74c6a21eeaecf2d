#include "host/JuceMessagePump.h"

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's Linux dispatch of one message from its queue; internal to juce_events, so declared here.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace mixwell::host
{
JuceMessagePump::JuceMessagePump (QObject* parent) : QObject (parent)
{
    timer.setTimerType (Qt::PreciseTimer);
    timer.setInterval (2);
    QObject::connect (&timer, &QTimer::timeout, this, &JuceMessagePump::dispatchPending);
    timer.start();
}

void JuceMessagePump::dispatchPending()
{
    // JUCE's dispatch waits for its run loop forever when none exists: only pump while JUCE's
    // message manager (and with it the run loop) is alive; the engine stop deletes it.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    // Bounded, so that a stream of messages posted faster than they run cannot starve Qt.
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}
} // namespace mixwell::host
