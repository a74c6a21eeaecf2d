/*
 * Animates from 0 to 1 by reading the time on each frame tick rather than counting ticks. Starting
 * records the time and runs the ticker; each step then passes the eased progress to the callback
 * until the duration is over.
 */
#include "ui/kit/TimedTransition.h"

#include <QPointF>

#include <algorithm>
#include <chrono>

namespace kit
{
namespace
{
    // One source serves all transitions; as a local static it is built on first use, whatever the
    // order of static initialisation.
    std::function<double()>& timeSource()
    {
        static std::function<double()> source;
        return source;
    }
} // namespace

QEasingCurve TimedTransition::easeInOut()
{
    QEasingCurve curve (QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment (QPointF (0.42, 0.0), QPointF (0.58, 1.0), QPointF (1.0, 1.0));
    return curve;
}

double TimedTransition::nowMs()
{
    if (const auto& source = timeSource())
        return source();
    using namespace std::chrono;
    return duration<double, std::milli> (steady_clock::now().time_since_epoch()).count();
}

// The exchange keeps the former source while putting in the new one, so nested overrides must end
// in reverse order to restore the right source.
TimedTransition::TimeOverride::TimeOverride (std::function<double()> source) : previous (std::exchange (timeSource(), std::move (source))) {}

TimedTransition::TimeOverride::~TimeOverride()
{
    timeSource() = std::move (previous);
}

TimedTransition::TimedTransition (double duration, QEasingCurve easing, std::function<void (double)> frame, toolkit::FrameClock& clock)
    : durationMs (duration), curve (std::move (easing)), onFrame (std::move (frame)), ticker ([this] { step(); }, clock)
{
}

void TimedTransition::start()
{
    startMs = nowMs();
    started = true;
    ticker.start();
}

void TimedTransition::stop()
{
    ticker.stop();
}

double TimedTransition::progress() const
{
    if (! started)
        return 0.0;
    const double elapsed = durationMs > 0.0 ? (nowMs() - startMs) / durationMs : 1.0;
    return curve.valueForProgress (std::clamp (elapsed, 0.0, 1.0));
}

void TimedTransition::step()
{
    const bool finished = durationMs <= 0.0 || nowMs() - startMs >= durationMs;
    // Stopped before the last callback, so that a callback which starts the transition again is
    // not stopped afterwards.
    if (finished)
        ticker.stop();
    if (onFrame)
        onFrame (finished ? 1.0 : progress());
}
} // namespace kit
