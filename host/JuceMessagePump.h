#pragma once

#include <QObject>
#include <QTimer>

#include <map>
#include <memory>

class QSocketNotifier;

namespace mixwell::host
{
/** Runs JUCE's message queue from Qt's event loop, so that the GUI thread is also JUCE's
    message thread. JUCE's Linux run loop wakes on its file descriptors (its message queue's
    socket among them): the pump watches each with a socket notifier and dispatches JUCE's
    pending messages when one becomes readable, so an idle program is never woken by it.

    JUCE's run loop lives as long as its message manager, which an engine stop deletes and a
    start makes anew: the pump follows the descriptors as they come and go, and while no run
    loop exists it looks for a new one twice a second. Made and destroyed on the GUI thread. */
class JuceMessagePump : public QObject
{
public:
    explicit JuceMessagePump (QObject* parent = nullptr);
    ~JuceMessagePump() override;

    /** Dispatches every pending JUCE message now. GUI thread. */
    static void dispatchPending();

    /** The descriptors watched now (tests). */
    size_t watchedDescriptors() const noexcept { return notifiers.size(); }

private:
    struct RunLoopListener;

    /** Watches the current run loop's descriptors (none without one), then dispatches. */
    void follow();
    void unwatchVanished();

    std::unique_ptr<RunLoopListener> listener;
    std::map<int, std::unique_ptr<QSocketNotifier>> notifiers;
    QTimer lookForRunLoop;
};
} // namespace mixwell::host
