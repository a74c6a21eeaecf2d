/*
 * Turns changes of a bool value into a timed height animation. The listener restarts it from the
 * present height, and each tick computes the height from the clock until the duration has passed.
 * The end height is read from the flag at each step and never stored.
 */
#include "ui/kit/CollapsiblePanel.h"

#include <QPointF>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace kit
{
namespace
{
    double steadyNowMs()
    {
        using namespace std::chrono;
        return duration<double, std::milli> (steady_clock::now().time_since_epoch()).count();
    }
} // namespace

CollapsiblePanel::CollapsiblePanel (Value<bool>& collapsed, QWidget* parent, std::function<double()> nowMs, toolkit::FrameClock& clock)
    : QWidget (parent), collapsed (collapsed), nowMs (nowMs ? std::move (nowMs) : steadyNowMs), easing (QEasingCurve::BezierSpline),
      ticker ([this] { step(); }, clock)
{
    easing.addCubicBezierSegment (QPointF (0.42, 0.0), QPointF (0.58, 1.0), QPointF (1.0, 1.0));
    // The first height is set before listening starts, so the panel appears at its end height
    // without an animation.
    setFixedHeight (targetHeight());
    following = collapsed.listen ([this] { startAnimation(); });
}

double CollapsiblePanel::heightAt (double fromHeight, double elapsedMs) const
{
    // The clamp makes a late frame land on the target instead of beyond it. Collapsing from 200,
    // 50 ms in: the symmetric curve gives 0.5, so the height is 200 + (48 - 200) * 0.5 = 124.
    const double progress = easing.valueForProgress (std::clamp (elapsedMs / durationMs, 0.0, 1.0));
    return fromHeight + (targetHeight() - fromHeight) * progress;
}

void CollapsiblePanel::startAnimation()
{
    // A change in mid-flight turns back from the height reached, not from the far end.
    startHeight = height();
    startMs = nowMs();
    ticker.start();
}

void CollapsiblePanel::step()
{
    const double elapsed = nowMs() - startMs;
    setFixedHeight (static_cast<int> (std::lround (heightAt (startHeight, elapsed))));
    if (elapsed >= durationMs)
        ticker.stop();
}
} // namespace kit
