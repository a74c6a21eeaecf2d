#pragma once

#include "toolkit/FrameClock.h"

#include <QEasingCurve>

#include <functional>

namespace kit
{
/** A short animation from 0 to 1 over a fixed time, stepped on the frame clock: each frame the
    progress is read from the time elapsed since the start (a slow frame never slows it down)
    and handed to `onFrame` through the curve; the last frame hands exactly 1 and stops.

    The time comes from one source for every transition, a steady clock unless a test puts its
    own in place (`TimeOverride`), so a test steps animations with a manual frame clock and a
    time it sets. GUI thread only. */
class TimedTransition
{
public:
    /** The ease-in-out curve of the controls: the cubic Bézier (0.42, 0) (0.58, 1). */
    static QEasingCurve easeInOut();

    /** Milliseconds of the animation time source (monotonic). */
    static double nowMs();

    /** Replaces the time source while it lives (tests); the previous one comes back after. */
    class TimeOverride
    {
    public:
        explicit TimeOverride (std::function<double()> source);
        ~TimeOverride();
        TimeOverride (const TimeOverride&) = delete;
        TimeOverride& operator= (const TimeOverride&) = delete;

    private:
        std::function<double()> previous;
    };

    TimedTransition (double durationMs, QEasingCurve curve, std::function<void (double progress)> onFrame,
                     toolkit::FrameClock& clock = toolkit::FrameClock::shared());

    /** Starts from 0 now (a running one starts again). */
    void start();
    /** Stops where it is; nothing more is handed on. */
    void stop();
    bool isRunning() const { return ticker.isRunning(); }
    /** The curve's value at the time elapsed now: 0 before a start, 1 once finished. */
    double progress() const;

private:
    void step();

    double durationMs;
    QEasingCurve curve;
    std::function<void (double)> onFrame;
    double startMs = 0.0;
    bool started = false;
    toolkit::FrameTicker ticker;
};
} // namespace kit
