/*
 * Checks a frame clock both with its real timer, which fires while a test pumps the Qt event loop,
 * and in manual mode, where a test runs each frame by hand. In the ordering tests tickers and
 * requests append names to one shared log, so the content after a single frame shows exactly what
 * ran and in what order. Timer-driven frames need the pumping helpers below, since nothing here
 * enters a running event loop.
 */
#include "toolkit/FrameClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using toolkit::FrameClock;
using toolkit::FrameTicker;

namespace
{
// The condition is evaluated once more after the loop, so work done by the last pump still counts
// when the time has run out. A timeout comes back as false and does not hang the test.
bool processEventsUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (! condition() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents (QEventLoop::AllEvents, 5);
    return condition();
}

// Pumps for the whole span whatever happens, which is what a check that nothing runs needs.
void processEventsFor (int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents (QEventLoop::AllEvents, 5);
}

// A manual clock of its own, and a log of what its frames ran.
struct Frames
{
    FrameClock clock;
    std::vector<std::string> log;

    Frames() { clock.setManual (true); }

    // The callback owns a copy of the entry but holds only a pointer to this object, so it may run
    // many times and must not outlive the log.
    std::function<void()> note (std::string entry)
    {
        return [this, entry] { log.push_back (entry); };
    }
    // The ticker works on this object's clock and log, so tests declare the Frames before the
    // tickers they make from it.
    std::unique_ptr<FrameTicker> ticker (std::string name)
    {
        return std::make_unique<FrameTicker> (note (std::move (name)), clock);
    }
    // Clearing first makes the returned copy hold the entries of this one frame, so successive
    // calls can be compared separately.
    std::vector<std::string> frame()
    {
        log.clear();
        clock.runFrame();
        return log;
    }
};

using Log = std::vector<std::string>;
} // namespace

TEST (FrameClock, TheTimerRunsOnlyWhileATickerRunsOrARequestIsPending)
{
    FrameClock clock;
    EXPECT_FALSE (clock.isTicking());

    int requestsRun = 0;
    clock.requestFrame (1, [&] { ++requestsRun; });
    EXPECT_TRUE (clock.isTicking());
    ASSERT_TRUE (processEventsUntil ([&] { return requestsRun == 1; }));
    EXPECT_FALSE (clock.isTicking()) << "the timer keeps running after the last request";

    int ticks = 0;
    FrameTicker ticker ([&] { ++ticks; }, clock);
    EXPECT_FALSE (clock.isTicking()) << "a ticker made but not started wakes the timer";
    ticker.start();
    EXPECT_TRUE (clock.isTicking());
    // Three ticks from one start show that a ticker repeats by itself, unlike a request.
    ASSERT_TRUE (processEventsUntil ([&] { return ticks >= 3; }));
    ticker.stop();
    EXPECT_FALSE (clock.isTicking());

    // Idle: nothing runs, however long the event loop spins.
    const auto ticksWhenStopped = ticks;
    // At 60 Hz this span covers three frame intervals, so a timer still running would show up as
    // further ticks.
    processEventsFor (60);
    EXPECT_EQ (ticks, ticksWhenStopped);
    EXPECT_EQ (requestsRun, 1);
}

TEST (FrameClock, FramesComeAtTheScreenRateNotFaster)
{
    FrameClock clock;
    // No screen in a core application: 60 Hz.
    EXPECT_NEAR (clock.frameIntervalMs(), 1000.0 / 60.0, 1e-9);

    int ticks = 0;
    FrameTicker ticker ([&] { ++ticks; }, clock);
    ticker.start();
    processEventsFor (300);
    ticker.stop();
    // 18 frames are due in 300 ms; a busy loop or a zero interval would give hundreds.
    EXPECT_GE (ticks, 1);
    // The limit leaves six ticks above the due count for timer jitter, while the lower bound is
    // only one because a loaded machine can hold the loop back.
    EXPECT_LE (ticks, 24);
}

TEST (FrameClock, ManualModeStopsTheTimerAndRunsFramesOnlyByHand)
{
    FrameClock clock;
    clock.setManual (true);
    int requestsRun = 0;
    clock.requestFrame (1, [&] { ++requestsRun; });
    EXPECT_FALSE (clock.isTicking());
    processEventsFor (60);
    EXPECT_EQ (requestsRun, 0);
    EXPECT_EQ (clock.pendingRequests(), 1);

    clock.runFrame();
    EXPECT_EQ (requestsRun, 1);
    EXPECT_EQ (clock.pendingRequests(), 0);

    // Leaving manual mode with work pending starts the timer again.
    clock.requestFrame (1, [&] { ++requestsRun; });
    clock.setManual (false);
    EXPECT_TRUE (clock.isTicking());
    EXPECT_TRUE (processEventsUntil ([&] { return requestsRun == 2; }));
}

TEST (FrameClock, AFrameRunsTickersInStartOrderThenRequestsInFirstRequestOrder)
{
    Frames frames;
    // B is made first but A is started first, so the expected order can come only from the start
    // calls and not from construction.
    auto second = frames.ticker ("ticker B");
    auto first = frames.ticker ("ticker A");
    first->start();
    second->start();
    // The keys come in descending order, so sorting by key would fail the check. The third call
    // replaces the callback of key 20 but leaves it in its first place, ahead of key 10.
    frames.clock.requestFrame (20, frames.note ("request 20"));
    frames.clock.requestFrame (10, frames.note ("request 10"));
    frames.clock.requestFrame (20, frames.note ("request 20, newest"));

    EXPECT_EQ (frames.clock.pendingRequests(), 2) << "a second request for a key adds one";
    EXPECT_EQ (frames.frame(), (Log { "ticker A", "ticker B", "request 20, newest", "request 10" }));
    EXPECT_EQ (frames.frame(), (Log { "ticker A", "ticker B" })) << "a request runs once";

    // A restarted ticker goes to the end of the order.
    first->stop();
    first->start();
    EXPECT_EQ (frames.frame(), (Log { "ticker B", "ticker A" }));
}

TEST (FrameClock, WorkAddedDuringAFrameWaitsForTheNextOne)
{
    Frames frames;
    std::unique_ptr<FrameTicker> late;
    // Runs in both frames below. The null check makes the late ticker in the first one only, while
    // key 1 is requested anew each time.
    FrameTicker requester ([&] {
        frames.log.push_back ("requester");
        frames.clock.requestFrame (1, frames.note ("asked by the ticker"));
        if (late == nullptr)
        {
            late = frames.ticker ("started during the frame");
            late->start();
        }
    }, frames.clock);
    requester.start();
    // Asks for its own key again while it is being run: the new request must not be lost with the
    // old one, but kept for the next frame.
    frames.clock.requestFrame (2, [&] {
        frames.log.push_back ("request 2");
        frames.clock.requestFrame (2, frames.note ("request 2 again"));
    });

    EXPECT_EQ (frames.frame(), (Log { "requester", "request 2" }));
    EXPECT_EQ (frames.clock.pendingRequests(), 2);
    EXPECT_EQ (frames.frame(), (Log { "requester", "started during the frame", "asked by the ticker", "request 2 again" }));
}

TEST (FrameClock, StoppedDestroyedAndCancelledWorkIsNotRunLaterInTheSameFrame)
{
    struct Case
    {
        const char* what;
        // Called from inside A's callback, with references to both pointers, so that a case can
        // stop, restart or destroy a ticker in the middle of a frame.
        std::function<void (Frames&, std::unique_ptr<FrameTicker>& a, std::unique_ptr<FrameTicker>& b)> inFirstTicker;
        Log expected;
        // Two tickers run at the start. Stopping or destroying one leaves 1, while a stop followed
        // by a start leaves 2 although B missed this frame.
        int runningAfter;
    };
    // A starts first, so what it does takes effect before the turn of B and of the request. A
    // restarted B counts as newly started and waits for the next frame.
    const Case cases[] = {
        { "stops itself", [] (Frames&, auto& a, auto&) { a->stop(); }, { "A", "B", "request" }, 1 },
        { "stops the next", [] (Frames&, auto&, auto& b) { b->stop(); }, { "A", "request" }, 1 },
        { "destroys the next", [] (Frames&, auto&, auto& b) { b.reset(); }, { "A", "request" }, 1 },
        { "stops and restarts the next", [] (Frames&, auto&, auto& b) { b->stop(); b->start(); }, { "A", "request" }, 2 },
        { "cancels the request", [] (Frames& f, auto&, auto&) { f.clock.cancelFrame (7); }, { "A", "B" }, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Frames frames;
        // Both pointers exist before A's callback is built, because it captures them by reference;
        // they are filled by the time the frame runs.
        std::unique_ptr<FrameTicker> a, b;
        a = std::make_unique<FrameTicker> ([&] {
            frames.log.push_back ("A");
            c.inFirstTicker (frames, a, b);
        }, frames.clock);
        b = frames.ticker ("B");
        a->start();
        b->start();
        frames.clock.requestFrame (7, frames.note ("request"));

        EXPECT_EQ (frames.frame(), c.expected);
        EXPECT_EQ (frames.clock.runningTickers(), c.runningAfter);
        // Holds for each case: key 7 has either run in the frame or been cancelled by A.
        EXPECT_FALSE (frames.clock.isPending (7));
    }
}

TEST (FrameClock, ACancelledRequestDoesNotRunAndADestroyedTickerStops)
{
    Frames frames;
    frames.clock.requestFrame (1, frames.note ("request 1"));
    frames.clock.requestFrame (2, frames.note ("request 2"));
    frames.clock.cancelFrame (1);
    frames.clock.cancelFrame (99); // not pending: nothing happens
    EXPECT_FALSE (frames.clock.isPending (1));
    EXPECT_TRUE (frames.clock.isPending (2));

    {
        auto ticker = frames.ticker ("ticker");
        ticker->start();
        EXPECT_EQ (frames.clock.runningTickers(), 1);
    }
    // The end of the scope destroyed the ticker without a call to stop.
    EXPECT_EQ (frames.clock.runningTickers(), 0);
    EXPECT_EQ (frames.frame(), (Log { "request 2" }));
}

TEST (FrameClock, KeysAreFreshAndTheSharedClockIsOne)
{
    const auto first = FrameClock::nextKey();
    const auto second = FrameClock::nextKey();
    // A request replaces a pending one of the same key, so unrelated users need keys that differ.
    EXPECT_NE (first, 0u);
    EXPECT_GT (second, first);
    EXPECT_EQ (&FrameClock::shared(), &FrameClock::shared());
}
