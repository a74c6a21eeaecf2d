#include "toolkit/FrameClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>
#include <vector>

namespace toolkit
{
namespace
{
constexpr double fallbackRefreshRateHz = 60.0;

struct Request
{
    FrameClock::Key key;
    std::function<void()> work;
};

/** The first request for `key` in `requests`, or end. */
std::vector<Request>::iterator findRequest (std::vector<Request>& requests, FrameClock::Key key)
{
    return std::find_if (requests.begin(), requests.end(), [key] (const Request& r) { return r.key == key; });
}
} // namespace

/* Requests are few per frame (one per visible view), so plain vectors searched linearly beat a
   map: they keep the request order for free and cost no node allocation per request.

   The timer is a single-shot QTimer re-armed after each frame for the time left to the next
   deadline, so the average rate follows the screen's fractional interval (16.67 ms) instead of
   drifting to a whole millisecond. It is created lazily, once an application exists, and
   dropped with the application, whose thread data it depends on. */
struct FrameClock::State
{
    FrameClock& owner;
    bool manual = false;
    bool inFrame = false;
    std::uint64_t nextTickerOrder = 1;

    // Running tickers, kept sorted by their start order.
    std::vector<FrameTicker*> tickers;
    // Requests for the next frame, in the order of their first request.
    std::vector<Request> pending;
    // The batch the current frame is running; its entries still count as pending until run.
    std::vector<Request> running;
    std::size_t runningNext = 0;

    std::unique_ptr<QTimer> timer;
    QMetaObject::Connection applicationGone;
    QElapsedTimer sinceStart;
    double nextDeadlineMs = 0.0;

    explicit State (FrameClock& clock) : owner (clock) {}

    ~State()
    {
        QObject::disconnect (applicationGone);
    }

    bool hasWork() const
    {
        return ! tickers.empty() || ! pending.empty();
    }

    bool ensureTimer()
    {
        if (timer != nullptr)
            return true;

        auto* application = QCoreApplication::instance();
        if (application == nullptr)
            return false;

        timer = std::make_unique<QTimer>();
        timer->setTimerType (Qt::PreciseTimer);
        timer->setSingleShot (true);
        QObject::connect (timer.get(), &QTimer::timeout, [this] { owner.runFrame(); });
        applicationGone = QObject::connect (application, &QObject::destroyed, [this] {
            timer.reset();
            QObject::disconnect (applicationGone);
        });
        sinceStart.start();
        return true;
    }

    /** Starts, re-arms or stops the timer after anything that changed the work to do. */
    void updateTimer()
    {
        if (inFrame)
            return; // the frame's end decides, once

        if (manual || ! hasWork())
        {
            if (timer != nullptr)
                timer->stop();
            return;
        }

        if (timer != nullptr && timer->isActive())
            return;

        if (! ensureTimer())
            return;

        const auto now = static_cast<double> (sinceStart.nsecsElapsed()) / 1.0e6;
        const auto interval = owner.frameIntervalMs();

        // Idle before, or fallen behind by more than a frame: start a fresh cadence from now.
        if (nextDeadlineMs < now || nextDeadlineMs > now + interval)
            nextDeadlineMs = now + interval;

        timer->start (std::max (0, static_cast<int> (std::lround (nextDeadlineMs - now))));
        nextDeadlineMs += interval;
    }
};

FrameClock& FrameClock::shared()
{
    // Never destroyed: tickers and requests owned by static objects may outlive main's end.
    static auto* clock = new FrameClock();
    return *clock;
}

FrameClock::FrameClock() : state (std::make_unique<State> (*this)) {}

FrameClock::~FrameClock() = default;

void FrameClock::requestFrame (Key key, std::function<void()> work)
{
    if (auto found = findRequest (state->pending, key); found != state->pending.end())
        found->work = std::move (work);
    else
        state->pending.push_back ({ key, std::move (work) });

    state->updateTimer();
}

void FrameClock::cancelFrame (Key key)
{
    if (auto found = findRequest (state->pending, key); found != state->pending.end())
        state->pending.erase (found);

    // Not yet run in the current frame: keep its slot, so the frame's position stays valid.
    for (auto i = state->runningNext; i < state->running.size(); ++i)
        if (state->running[i].key == key)
            state->running[i].work = nullptr;

    state->updateTimer();
}

bool FrameClock::isPending (Key key) const
{
    if (findRequest (state->pending, key) != state->pending.end())
        return true;

    for (auto i = state->runningNext; i < state->running.size(); ++i)
        if (state->running[i].key == key && state->running[i].work != nullptr)
            return true;

    return false;
}

FrameClock::Key FrameClock::nextKey()
{
    static std::atomic<Key> counter { 1 };
    return counter.fetch_add (1, std::memory_order_relaxed);
}

bool FrameClock::isTicking() const
{
    if (state->manual)
        return false;
    if (state->inFrame)
        return state->hasWork();
    return state->timer != nullptr && state->timer->isActive();
}

double FrameClock::frameIntervalMs() const
{
    auto rate = fallbackRefreshRateHz;
    if (qobject_cast<QGuiApplication*> (QCoreApplication::instance()) != nullptr)
        if (const auto* screen = QGuiApplication::primaryScreen(); screen != nullptr && screen->refreshRate() > 1.0)
            rate = screen->refreshRate();
    return 1000.0 / rate;
}

void FrameClock::setManual (bool manual)
{
    state->manual = manual;
    state->updateTimer();
}

bool FrameClock::isManual() const
{
    return state->manual;
}

void FrameClock::runFrame()
{
    if (state->inFrame)
        return; // a frame does not nest; the caller's frame is already running

    state->inFrame = true;
    // Even when work throws, the clock must leave its frame and re-arm the timer.
    struct FrameEnd
    {
        State& state;
        ~FrameEnd()
        {
            state.running.clear();
            state.runningNext = 0;
            state.inFrame = false;
            state.updateTimer();
        }
    } frameEnd { *state };

    // Requests made from here on, by tickers too, belong to the next frame.
    state->running.clear();
    state->running.swap (state->pending);
    state->runningNext = 0;

    // By start order, looked up afresh after each call: a ticker may stop or destroy itself or
    // others; one started during the frame (an order past the limit) waits for the next.
    const auto frameOrderLimit = state->nextTickerOrder;
    std::uint64_t lastRun = 0;
    for (;;)
    {
        auto next = std::upper_bound (state->tickers.begin(), state->tickers.end(), lastRun,
                                      [] (std::uint64_t order, const FrameTicker* t) { return order < t->order; });
        if (next == state->tickers.end() || (*next)->order >= frameOrderLimit)
            break;
        lastRun = (*next)->order;
        (*next)->onFrame();
    }

    while (state->runningNext < state->running.size())
    {
        auto work = std::move (state->running[state->runningNext].work);
        ++state->runningNext;
        if (work != nullptr)
            work();
    }
}

int FrameClock::runningTickers() const
{
    return static_cast<int> (state->tickers.size());
}

int FrameClock::pendingRequests() const
{
    auto count = static_cast<int> (state->pending.size());
    for (auto i = state->runningNext; i < state->running.size(); ++i)
        if (state->running[i].work != nullptr)
            ++count;
    return count;
}

FrameTicker::FrameTicker (std::function<void()> onFrameToRun, FrameClock& clockToUse)
    : clock (clockToUse), onFrame (std::move (onFrameToRun))
{
}

FrameTicker::~FrameTicker()
{
    stop();
}

void FrameTicker::start()
{
    if (running)
        return;

    running = true;
    order = clock.state->nextTickerOrder++;
    clock.state->tickers.push_back (this); // the newest order sorts last
    clock.state->updateTimer();
}

void FrameTicker::stop()
{
    if (! running)
        return;

    running = false;
    auto& tickers = clock.state->tickers;
    tickers.erase (std::remove (tickers.begin(), tickers.end(), this), tickers.end());
    clock.state->updateTimer();
}

bool FrameTicker::isRunning() const
{
    return running;
}
} // namespace toolkit
