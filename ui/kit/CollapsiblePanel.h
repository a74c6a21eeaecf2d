#pragma once

#include "toolkit/FrameClock.h"
#include "ui/kit/Notifier.h"
#include "ui/kit/Value.h"

#include <QEasingCurve>
#include <QWidget>

#include <functional>
#include <optional>

namespace kit
{
/** A panel that follows a collapsed flag of its model: each change animates its height from
    where it stands to 48 px (collapsed) or 200 px (expanded) over 100 ms, eased in and out
    (the cubic Bézier 0.42, 0, 0.58, 1). The height is set on the frame clock's frames from the
    time elapsed since the change, so a slow frame never slows the animation down.
    GUI thread; the flag must outlive the panel. */
class CollapsiblePanel : public QWidget
{
public:
    static constexpr int collapsedHeight = 48;
    static constexpr int expandedHeight = 200;
    static constexpr double durationMs = 100.0;

    /** `nowMs` is a monotonic time in milliseconds (a steady clock unless a test gives one). */
    explicit CollapsiblePanel (Value<bool>& collapsed, QWidget* parent = nullptr,
                               std::function<double()> nowMs = {}, toolkit::FrameClock& clock = toolkit::FrameClock::shared());

    bool isAnimating() const { return ticker.isRunning(); }
    /** The height the animation gives `elapsedMs` after it starts from `fromHeight`. */
    double heightAt (double fromHeight, double elapsedMs) const;

private:
    void startAnimation();
    void step();
    int targetHeight() const { return collapsed.get() ? collapsedHeight : expandedHeight; }

    Value<bool>& collapsed;
    std::function<double()> nowMs;
    QEasingCurve easing;
    double startHeight = 0.0;
    double startMs = 0.0;
    toolkit::FrameTicker ticker;
    Listening following;
};
} // namespace kit
