/*
 * Repeats small scroll steps on a timer while a drag stays near an edge of the view. Feeding
 * stores the pointer and callback and starts the timer if needed; a step asks the shared edge
 * scroller for the next position and stops the timer when there is none.
 */
#include "ui/editor/CanvasEdgeScroller.h"

#include "ui/editing/TimelineViewport.h"
#include "ui/kit/EdgeAutoScroller.h"

#include <algorithm>
#include <cmath>

namespace editor
{
CanvasEdgeScroller::CanvasEdgeScroller (editing::TimelineViewport& timelineViewport) : viewport (timelineViewport)
{
    QObject::connect (&timer, &QTimer::timeout, [this] { step(); });
}

void CanvasEdgeScroller::feed (double viewX, double speed, std::function<void()> onScrolled)
{
    pointerX = viewX;
    scrolled = std::move (onScrolled);
    // Zero, negative and non-finite speeds fall back to the default, which keeps the division
    // meaningful; 50 gives 20 ms.
    const double stepsPerSecond = speed > 0.0 && std::isfinite (speed) ? speed : kit::EdgeAutoScroller::defaultSpeed;
    timer.setInterval (static_cast<int> (std::lround (1000.0 / stepsPerSecond)));
    if (! timer.isActive())
    {
        // Started before the first step, because that step stops it again when the pointer is away
        // from the edges.
        timer.start();
        step();
    }
}

void CanvasEdgeScroller::stop()
{
    timer.stop();
    scrolled = nullptr;
}

void CanvasEdgeScroller::step()
{
    const double scroll = viewport.scrollPosition();
    const double x = scroll + pointerX;
    kit::EdgeAutoScroller::Geometry geometry;
    geometry.viewportStart = scroll;
    geometry.viewportEnd = scroll + viewport.width();
    // At scroll 1000 and view x 30 the square spans 980 to 1080, reaching past the left edge.
    geometry.targetStart = x - squareSide / 2.0;
    geometry.targetEnd = x + squareSide / 2.0;
    geometry.position = scroll;
    geometry.maxExtent = std::max (0.0, viewport.largestScrollPosition());
    const auto next = std::isfinite (x) ? kit::EdgeAutoScroller::nextPosition (kit::EdgeAutoScroller::Direction::right, geometry)
                                        : std::nullopt;
    if (! next)
    {
        timer.stop();
        return;
    }
    viewport.scrollTo (*next);
    // Copied: the callback may feed the scroller again.
    if (auto onScrolled = scrolled)
        onScrolled();
}
} // namespace editor
