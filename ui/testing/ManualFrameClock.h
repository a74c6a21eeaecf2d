#pragma once

#include "toolkit/FrameClock.h"

namespace uitest
{
/** Puts the process's frame clock in manual mode for its lifetime, so a test runs frames one
    at a time and nothing runs behind its back. Destroying it gives the clock back its timer
    (or the manual mode an outer one set); requests still pending then run at the timer's next
    frame, so objects that request frames cancel theirs when they end. GUI thread only. */
class ManualFrameClock
{
public:
    ManualFrameClock();
    ~ManualFrameClock();

    ManualFrameClock (const ManualFrameClock&) = delete;
    ManualFrameClock& operator= (const ManualFrameClock&) = delete;

    /** Runs one frame: the running tickers, then the requests made before it. */
    void frame();
    /** Runs `count` frames. */
    void frames (int count);

    int pendingRequests() const;
    int runningTickers() const;

    toolkit::FrameClock& clock() const;

private:
    bool wasManual;
};
} // namespace uitest
