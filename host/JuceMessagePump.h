#pragma once

#include <QObject>
#include <QTimer>

namespace mixwell::host
{
/** Runs JUCE's message queue from Qt's event loop, so that the GUI thread is also JUCE's
    message thread: a short precise timer dispatches JUCE's pending messages until none is
    left. Made and destroyed on the GUI thread, after JUCE's message manager exists. */
class JuceMessagePump : public QObject
{
public:
    explicit JuceMessagePump (QObject* parent = nullptr);

    /** Dispatches every pending JUCE message now. GUI thread. */
    static void dispatchPending();

private:
    QTimer timer;
};
} // namespace mixwell::host
