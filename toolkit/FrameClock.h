#pragma once

#include "toolkit/ToolkitExport.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace toolkit
{
class FrameTicker;

/** The UI's frame: one precise timer at the screen's rate that runs only while a ticker is
    running or a frame request is pending, so an idle window costs no wake-ups.

    Each frame first runs the running tickers (in the order they were started), then the frame
    requests made before the frame began, in the order of their first request; a request made
    during a frame runs at the next one. Requests coalesce by key: asking again for a key that
    is already pending keeps its place and runs the newest work once.

    Manual mode (tests): no timer; `runFrame` runs one frame by hand.

    GUI thread only. */
class TOOLKIT_API FrameClock
{
public:
    using Key = std::uint64_t;

    /** The process's clock. */
    static FrameClock& shared();

    FrameClock();
    ~FrameClock();
    FrameClock (const FrameClock&) = delete;
    FrameClock& operator= (const FrameClock&) = delete;

    /** Runs `work` at the next frame, once, whatever the number of requests for `key` before it. */
    void requestFrame (Key key, std::function<void()> work);
    /** Drops a pending request (a view that ends before its frame). */
    void cancelFrame (Key key);
    bool isPending (Key key) const;

    /** A fresh key, unique in the process (a view's refresh, a subscription's identity). */
    static Key nextKey();

    /** Whether the timer runs now (a ticker runs or a request is pending, outside manual mode). */
    bool isTicking() const;
    /** The interval between frames, from the primary screen's refresh rate (60 Hz without one). */
    double frameIntervalMs() const;

    /** Tests: with true the timer stops and frames run only through `runFrame`. */
    void setManual (bool manual);
    bool isManual() const;
    /** Runs one frame now: the running tickers, then the pending requests. */
    void runFrame();

    /** How many tickers run and how many requests wait. */
    int runningTickers() const;
    int pendingRequests() const;

private:
    friend class FrameTicker;
    struct State;
    std::unique_ptr<State> state;
};

/** Work done at every frame while started: a meter, a playhead, a spinner. Stopped when
    destroyed; stopping it during its own frame is safe. GUI thread only. */
class TOOLKIT_API FrameTicker
{
public:
    explicit FrameTicker (std::function<void()> onFrame, FrameClock& clock = FrameClock::shared());
    ~FrameTicker();
    FrameTicker (const FrameTicker&) = delete;
    FrameTicker& operator= (const FrameTicker&) = delete;

    void start();
    void stop();
    bool isRunning() const;

private:
    friend class FrameClock;

    FrameClock& clock;
    std::function<void()> onFrame;
    bool running = false;
    std::uint64_t order = 0;
};
} // namespace toolkit
