/*
 * Turns seconds into pulse values through functions that hold no state, and drives a callback from
 * a frame ticker. The opacity and colour functions start from the same triangular phase; the
 * object itself only reports elapsed seconds, and its callback decides what to make of them.
 */
#include "ui/kit/PulseAnimation.h"

#include "ui/kit/TimedTransition.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kit
{
namespace
{
    // One coordinate of a cubic Bézier curve from 0 to 1, with p1 and p2 as its inner control
    // values.
    double bezier (double s, double p1, double p2)
    {
        const double r = 1.0 - s;
        return 3.0 * r * r * s * p1 + 3.0 * r * s * s * p2 + s * s * s;
    }
} // namespace

double PulseAnimation::phaseAt (double seconds)
{
    if (! std::isfinite (seconds) || seconds <= 0.0)
        return 0.0;
    // Seconds fold into 0…2 half periods: 2.0 s leaves 0.4 s, so 0.5 on the way up; 1.2 s gives
    // 1.5, so 0.5 on the way down.
    const double cycle = std::fmod (seconds, 2.0 * halfPeriodSeconds) / halfPeriodSeconds;
    return cycle <= 1.0 ? cycle : 2.0 - cycle;
}

double PulseAnimation::easeCurve (double x)
{
    x = std::clamp (x, 0.0, 1.0);
    // The curve's x grows with its parameter (both x control points lie in 0…1): bisect for it.
    double low = 0.0;
    double high = 1.0;
    // Forty halvings narrow the parameter to about 1e-12.
    for (int i = 0; i < 40; ++i)
    {
        const double middle = 0.5 * (low + high);
        (bezier (middle, 0.25, 0.25) < x ? low : high) = middle;
    }
    return bezier (0.5 * (low + high), 0.1, 1.0);
}

double PulseAnimation::fadedOpacityAt (double seconds)
{
    return 1.0 - 0.5 * easeCurve (phaseAt (seconds));
}

double PulseAnimation::indicatorOpacityAt (double seconds)
{
    return 1.0 - 0.7 * TimedTransition::easeInOut().valueForProgress (phaseAt (seconds));
}

QColor PulseAnimation::blendedColourAt (double seconds)
{
    const double t = phaseAt (seconds);
    const auto towardsWhite = [t] (double from) { return from + (1.0 - from) * t; };
    return QColor::fromRgbF (static_cast<float> (towardsWhite (0.847)), 1.0f, static_cast<float> (towardsWhite (0.239)), 1.0f);
}

// The initialisers rely on the members' declaration order: started calls now, which must be set by
// then.
PulseAnimation::PulseAnimation (std::function<void (double)> onFrame, toolkit::FrameClock& clock, Clock clockNow)
    : frame (std::move (onFrame)), now (std::move (clockNow)), started (now()),
      ticker ([this] { frame (std::chrono::duration<double> (now() - started).count()); }, clock)
{
    ticker.start();
}
} // namespace kit
