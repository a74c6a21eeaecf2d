#pragma once

#include "toolkit/FrameClock.h"

#include <QColor>

#include <chrono>
#include <functional>

namespace kit
{
/** A highlight that pulses for as long as it is shown: 0.8 s from its start value to its end
    value, 0.8 s back, without end, running on the frame clock from construction to destruction.
    Three kinds are used: an opacity fading from 1.0 to 0.5 along the cubic curve with control
    points (0.25, 0.1) and (0.25, 1.0), a colour blending from opaque (0.847, 1.0, 0.239) to
    opaque white, and the stem indicator's opacity, 1.0 to 0.3 along the controls' ease-in-out.

    GUI thread only. */
class PulseAnimation
{
public:
    static constexpr double halfPeriodSeconds = 0.8;

    /** How far along the way from start to end the pulse is `seconds` after its start, 0 to 1,
        rising over the first 0.8 s and falling over the next. */
    static double phaseAt (double seconds);
    /** The fading opacity at `seconds`. */
    static double fadedOpacityAt (double seconds);
    /** The stem indicator's opacity at `seconds`: 1.0 to 0.3 and back, ease-in-out. */
    static double indicatorOpacityAt (double seconds);
    /** The blended colour at `seconds`. */
    static QColor blendedColourAt (double seconds);
    /** The cubic curve of the fade: its value at `x` in 0…1. */
    static double easeCurve (double x);

    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    /** Starts at once; `frame` gets the seconds since the start at every frame. */
    explicit PulseAnimation (std::function<void (double seconds)> frame,
                             toolkit::FrameClock& clock = toolkit::FrameClock::shared(),
                             Clock now = [] { return std::chrono::steady_clock::now(); });

    bool isRunning() const { return ticker.isRunning(); }

private:
    std::function<void (double)> frame;
    Clock now;
    std::chrono::steady_clock::time_point started;
    toolkit::FrameTicker ticker;
};
} // namespace kit
