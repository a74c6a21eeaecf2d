/*
 * Scrolls a list in short eased steps while a dragged rectangle sticks out past an edge of its
 * viewport. start() stores the rectangle relative to the scroll origin and, when idle, calls
 * step(), which asks nextPosition() for a goal and animates the scroll bar towards it. When the
 * animation finishes, stepFinished() reports the scroll and takes the next step. The chain ends
 * when no goal is left, after stop(), or when the list is gone.
 */
#include "ui/kit/EdgeAutoScroller.h"

#include <QAbstractScrollArea>
#include <QEasingCurve>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace kit
{
namespace
{
    bool isVertical (EdgeAutoScroller::Direction direction)
    {
        return direction == EdgeAutoScroller::Direction::down || direction == EdgeAutoScroller::Direction::up;
    }
} // namespace

double EdgeAutoScroller::offsetToScrollOrigin() const
{
    const auto* bar = scrollBar();
    if (bar == nullptr)
        return 0.0;
    // A list laid out the other way round moves away from its origin as its position falls.
    const bool forwards = direction == Direction::down || direction == Direction::right;
    return forwards ? bar->value() : -bar->value();
}

std::optional<double> EdgeAutoScroller::nextPosition (Direction direction, const Geometry& g)
{
    // An edge counts only while it is outside the viewport by no more than edgeBand; one exactly
    // flush with the viewport does not.
    const bool inStartBand = g.viewportStart - edgeBand <= g.targetStart && g.targetStart < g.viewportStart;
    const bool inEndBand = g.viewportEnd <= g.targetEnd && g.targetEnd < g.viewportEnd + edgeBand;
    const double startReach = std::min (largestStep, g.viewportStart - g.targetStart);
    const double endReach = std::min (largestStep, g.targetEnd - g.viewportEnd);

    if (direction == Direction::down || direction == Direction::right)
    {
        // For a rectangle sticking out at both ends, scrolling back is tried first; at minExtent
        // the check falls through to the end band.
        if (inStartBand && g.position > g.minExtent)
            return std::max (g.minExtent, g.position - startReach);
        if (inEndBand && g.position < g.maxExtent)
            return std::min (g.maxExtent, g.position + endReach);
        return std::nullopt;
    }
    // Content laid out the other way round: the end band scrolls back, the start band forwards.
    if (inEndBand && g.position > g.minExtent)
        return std::max (g.minExtent, g.position - endReach);
    if (inStartBand && g.position < g.maxExtent)
        return std::min (g.maxExtent, g.position + startReach);
    return std::nullopt;
}

EdgeAutoScroller::EdgeAutoScroller (QAbstractScrollArea& listToScroll, Direction directionToUse,
                                    std::function<void()> onScrolledToUse, double speed)
    : list (&listToScroll),
      direction (directionToUse),
      onScrolled (std::move (onScrolledToUse)),
      durationMs (static_cast<int> (std::lround (1000.0 / (std::isfinite (speed) && speed > 0.0 ? speed : defaultSpeed))))
{
    animation.setDuration (durationMs);
    animation.setEasingCurve (QEasingCurve::OutCubic);
    // The animation is a member: its connections end with the scroller.
    QObject::connect (&animation, &QVariantAnimation::valueChanged, [this] (const QVariant& value) {
        // The list can be destroyed in mid-animation; scrollBar() then returns null and the value
        // is dropped.
        if (auto* bar = scrollBar())
            bar->setValue (static_cast<int> (std::lround (value.toDouble())));
    });
    QObject::connect (&animation, &QVariantAnimation::finished, [this] { stepFinished(); });
}

EdgeAutoScroller::~EdgeAutoScroller()
{
    stopped = true;
    animation.stop();
}

QScrollBar* EdgeAutoScroller::scrollBar() const
{
    if (list == nullptr)
        return nullptr;
    return isVertical (direction) ? list->verticalScrollBar() : list->horizontalScrollBar();
}

void EdgeAutoScroller::start (const QRectF& draggedRectGlobal)
{
    // Anchors the rectangle at the current scroll position. Steps use up the distance to that
    // anchor, so a resting drag scrolls on only because repeated calls anchor it afresh.
    const double offset = offsetToScrollOrigin();
    dragTarget = isVertical (direction) ? draggedRectGlobal.translated (0.0, offset) : draggedRectGlobal.translated (offset, 0.0);
    // While a step runs, only the target is updated; the following step picks it up.
    if (! scrolling && ! stopped)
        step();
}

// A running animation is not cut short, but no further step follows it, and start() begins none
// while the flag is set.
void EdgeAutoScroller::stop() { stopped = true; }

void EdgeAutoScroller::step()
{
    auto* bar = scrollBar();
    if (bar == nullptr || stopped)
    {
        scrolling = false;
        return;
    }
    // Both rectangles relative to the scroll origin: as the list scrolls, the shown part moves
    // on over a resting dragged rectangle, and the distance left to scroll shrinks.
    auto* viewport = list->viewport();
    const QRectF shown (viewport->mapToGlobal (QPoint (0, 0)), viewport->size());
    const bool vertical = isVertical (direction);
    Geometry geometry;
    // Example for Direction::down, if edgeBand and largestStep are at least 6: a viewport top at
    // 100 with the bar at 200 gives 300. A rectangle top at 94, stored as 294, sticks out by 6, so
    // the goal is 194. There the viewport starts at 294, level with the target, and the chain
    // ends.
    geometry.viewportStart = (vertical ? shown.top() : shown.left()) + offsetToScrollOrigin();
    geometry.viewportEnd = geometry.viewportStart + (vertical ? shown.height() : shown.width());
    geometry.targetStart = vertical ? dragTarget.top() : dragTarget.left();
    geometry.targetEnd = vertical ? dragTarget.bottom() : dragTarget.right();
    geometry.position = bar->value();
    geometry.minExtent = bar->minimum();
    geometry.maxExtent = bar->maximum();
    // Set before the animation starts, so that a start() call made while the bar moves does not
    // begin a second step.
    scrolling = true;

    const auto next = nextPosition (direction, geometry);
    // The bar holds whole numbers: a remaining 0.4 would round back to the same position and the
    // steps would repeat without progress.
    if (! next || std::abs (*next - geometry.position) < 1.0)
    {
        scrolling = false;
        return;
    }
    animation.setStartValue (geometry.position);
    animation.setEndValue (*next);
    animation.start();
}

void EdgeAutoScroller::stepFinished()
{
    // Runs after each finished step and before the next is worked out, so the next one sees any
    // change the callback made.
    if (list != nullptr && onScrolled)
        onScrolled();
    // The drag may have ended, or the list gone, while the step ran.
    if (scrolling && ! stopped && list != nullptr)
        step();
    else
        scrolling = false;
}
} // namespace kit
