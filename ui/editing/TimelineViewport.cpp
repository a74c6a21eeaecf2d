/*
 * Keeps a zoom in pixels per beat and a scroll position in pixels, and changes them from layout,
 * direct jumps and gestures. Wheel input becomes gesture deltas, which are added up on one axis
 * and applied to the window recorded when the gesture began. A gesture therefore has to be begun
 * before its deltas are applied, and begun again when the axis changes. New positions are clamped
 * to the content, and the listeners are told after both zoom and position are set.
 */
#include "ui/editing/TimelineViewport.h"

#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace editing
{
namespace
{
    // 350 pixels of vertical movement zoom by 7 times.
    constexpr double zoomBase = 7.0;
    constexpr double pixelsPerZoomBase = 350.0;
    // One notch of a mouse wheel moves the gesture as far as a zoom key does.
    constexpr double pixelsPerWheelNotch = 60.0;
    constexpr double wheelAnglePerNotch = 120.0;

    double finiteOrZero (double value) noexcept { return std::isfinite (value) && value > 0.0 ? value : 0.0; }
} // namespace

// Unusable arguments fall back to 1, so the zoom starts above 0 and can be divided by.
// `largestZoom` has to stay declared before `pixelsPerBeat`, whose initializer reads it.
TimelineViewport::TimelineViewport (double maxZoomToUse, double initialZoom)
    : largestZoom (finiteOrZero (maxZoomToUse) > 0.0 ? maxZoomToUse : 1.0),
      pixelsPerBeat (std::clamp (finiteOrZero (initialZoom) > 0.0 ? initialZoom : 1.0, 0.0, largestZoom))
{
    startZoom = pixelsPerBeat;
}

double TimelineViewport::minZoom() const noexcept
{
    // Before layout or without content width ÷ length is 0, ∞ or NaN; for a short clip it can
    // exceed the largest zoom, which would invert the clamp.
    if (viewWidth <= 0.0 || contentBeats <= 0.0)
        return 0.0;
    return std::min (viewWidth / contentBeats, largestZoom);
}

double TimelineViewport::firstVisibleBeat() const noexcept { return position / pixelsPerBeat; }

double TimelineViewport::visibleLength() const noexcept { return viewWidth / pixelsPerBeat; }

double TimelineViewport::pixelToClampedBeat (double x, double lowestBeat) const noexcept
{
    return std::max (pixelsToBeats (x), lowestBeat);
}

double TimelineViewport::largestScrollPosition() const noexcept { return contentBeats * pixelsPerBeat - viewWidth; }

double TimelineViewport::clampedPosition (double pixels) const noexcept
{
    const double largest = largestScrollPosition();
    // The negated test also catches NaN, and it keeps a negative upper bound away from the clamp
    // when the content is narrower than the view.
    if (! (largest > 0.0) || ! std::isfinite (pixels))
        return 0.0;
    return std::clamp (pixels, 0.0, largest);
}

void TimelineViewport::setWidth (double pixels)
{
    viewWidth = finiteOrZero (pixels);
    fitToLayout();
}

void TimelineViewport::setContentLength (double beats)
{
    contentBeats = finiteOrZero (beats);
    fitToLayout();
}

void TimelineViewport::fitToLayout()
{
    const double oldZoom = pixelsPerBeat;
    const double oldPosition = position;
    // With width 1000 and 100 beats of content the smallest zoom is 10, so a zoom of 4 is raised
    // to 10. While the smallest zoom is unknown the zoom is left alone.
    if (minZoom() > 0.0)
        pixelsPerBeat = std::clamp (pixelsPerBeat, minZoom(), largestZoom);
    position = clampedPosition (position);
    if (pixelsPerBeat != oldZoom || position != oldPosition)
        changed.notify();
}

void TimelineViewport::scrollTo (double pixels) { jumpTo (pixels); }

void TimelineViewport::setZoom (double zoom)
{
    if (! (finiteOrZero (zoom) > 0.0))
        return;
    const double oldZoom = pixelsPerBeat;
    const double oldPosition = position;
    const double smallest = minZoom();
    pixelsPerBeat = smallest > 0.0 ? std::clamp (zoom, smallest, largestZoom) : std::min (zoom, largestZoom);
    position = clampedPosition (position);
    if (pixelsPerBeat != oldZoom || position != oldPosition)
        changed.notify();
}

void TimelineViewport::revealBeat (double beat)
{
    if (! std::isfinite (beat) || ! (viewWidth > 0.0))
        return;
    const double x = beat * pixelsPerBeat;
    // The right edge is exclusive: at zoom 10, width 1000 and position 0, beat 99 is in view,
    // while beat 100 causes a jump.
    if (x >= position && x < position + viewWidth)
        return;
    jumpTo (x - viewWidth / 2.0);
}

void TimelineViewport::jumpTo (double pixels)
{
    position = clampedPosition (pixels);
    // Told even when clamping leaves the position where it was, because `zoomBy` has already
    // changed the zoom by then.
    changed.notify();
}

void TimelineViewport::jumpToRelativePosition (double r)
{
    manualScrollCount.set (manualScrollCount.get() + 1);
    if (! (viewWidth > 0.0) || ! std::isfinite (r))
        return;
    const double start = firstVisibleBeat();
    const double length = visibleLength();
    const double total = contentBeats;
    const double target = pixelsPerBeat > 120.0 ? start + length / 2.0 : std::clamp (r, 0.0, 1.0) * total;
    double wanted = std::max (0.0, target - length / 2.0);
    // At zoom 10, width 1000 and 400 beats, r = 1 targets beat 400 and wants to start at 350; the
    // 100 visible beats would run past the end, so the start becomes 300.
    if (wanted + length > total)
        wanted = total - length;
    const double newStart = target < start || target > start + length ? wanted : start;
    jumpTo (newStart * pixelsPerBeat);
    // Begun after the jump, so the gesture's start values describe the new window.
    beginGestureAt (target);
}

void TimelineViewport::zoomToFit (double total)
{
    if (! (viewWidth > 0.0) || ! (finiteOrZero (total) > 0.0))
        return;
    // Only the upper limit applies: a `total` longer than the content gives a zoom below
    // `minZoom`.
    pixelsPerBeat = std::min (viewWidth / total, largestZoom);
    position = 0.0;
    changed.notify();
}

// Leaves the anchor as it is; the axis change in `applyGestureDelta` relies on that.
void TimelineViewport::resetGesture()
{
    accumulatedX = 0.0;
    accumulatedY = 0.0;
    axis = Axis::none;
    startFirstBeat = firstVisibleBeat();
    startVisibleLength = visibleLength();
    startZoom = pixelsPerBeat;
}

void TimelineViewport::beginGestureAt (double beat)
{
    resetGesture();
    anchor = std::isfinite (beat) ? beat : startFirstBeat;
}

void TimelineViewport::applyGestureDelta (double dx, double dy)
{
    if (! std::isfinite (dx) || ! std::isfinite (dy))
        return;
    const double sizeX = std::abs (dx);
    const double sizeY = std::abs (dy);
    if (axis == Axis::none)
    {
        // A tie goes to vertical, so equal movement zooms.
        axis = sizeX > sizeY ? Axis::horizontal : Axis::vertical;
    }
    else
    {
        const double along = axis == Axis::horizontal ? sizeX : sizeY;
        const double across = axis == Axis::horizontal ? sizeY : sizeX;
        // After a delta of 3 along the locked axis, 6 across still keeps the lock and 7 breaks it;
        // with no movement along it, any movement across does.
        if (along > 0.0 ? across > 2.0 * along : across > along)
        {
            const auto other = axis == Axis::horizontal ? Axis::vertical : Axis::horizontal;
            resetGesture();
            axis = other;
            // Scrolling may have carried the window away from the anchor, so it is brought back
            // into view before it serves a zoom. This needs the start values that the reset has
            // just taken.
            anchor = std::clamp (anchor, startFirstBeat, startFirstBeat + startVisibleLength);
        }
    }

    if (axis == Axis::vertical)
        zoomBy (dy);
    else
        scrollBy (dx);
}

void TimelineViewport::scrollBy (double dx)
{
    manualScrollCount.set (manualScrollCount.get() + 1);
    // Pushing on against an edge adds nothing to the accumulated distance, so a turn back does not
    // have to undo those pushes first. The exact comparison works because clamping returns the
    // bound itself.
    if (dx < 0.0 && position == 0.0)
        return;
    if (dx > 0.0 && position == largestScrollPosition())
        return;
    accumulatedX += dx;
    jumpTo (startFirstBeat * pixelsPerBeat + accumulatedX);
}

void TimelineViewport::zoomBy (double dy)
{
    const double smallest = minZoom();
    // Without a layout and content the window has no extent to zoom.
    if (smallest <= 0.0)
        return;
    if (dy < 0.0 && pixelsPerBeat == smallest)
        return;
    if (dy > 0.0 && pixelsPerBeat == largestZoom)
        return;
    accumulatedY += dy;
    // The exponent uses the whole gesture's movement: +60 followed by −60 gives exponent 0 and
    // exactly the starting zoom, unless a limit stopped one of them.
    const double factor = std::pow (zoomBase, accumulatedY / pixelsPerZoomBase);
    pixelsPerBeat = std::clamp (startZoom * factor, smallest, largestZoom);

    // Keeps the anchor at the same share of the width. With width 400, zoom 10 and first beat 20,
    // anchor 30 has share 0.25; at zoom 20 the window is 20 beats long and starts at 25, so beat
    // 30 stays at pixel 100.
    const double share = startVisibleLength > 0.0 ? (anchor - startFirstBeat) / startVisibleLength : 0.0;
    const double firstBeat = anchor - share * (viewWidth / pixelsPerBeat);
    jumpTo (pixelsPerBeat * firstBeat);
}

TimelineViewport::WheelInput TimelineViewport::WheelInput::from (const QWheelEvent& event, double pointerX)
{
    WheelInput input;
    input.pointerX = pointerX;
    input.phased = event.phase() != Qt::NoScrollPhase;
    input.begins = event.phase() == Qt::ScrollBegin;
    input.ends = event.phase() == Qt::ScrollEnd;
    // Some trackpad drivers report phases without pixel deltas; their angle then counts as pixels.
    const QPointF delta = input.phased && ! event.pixelDelta().isNull() ? QPointF (event.pixelDelta()) : QPointF (event.angleDelta());
    input.dx = -delta.x();
    input.dy = delta.y();
    return input;
}

void TimelineViewport::applyWheel (const WheelInput& input)
{
    const double beatAtPointer = pixelsPerBeat > 0.0 ? (position + input.pointerX) / pixelsPerBeat : 0.0;
    if (! input.phased)
    {
        beginGestureAt (beatAtPointer);
        applyGestureDelta (input.dx / wheelAnglePerNotch * pixelsPerWheelNotch,
                           input.dy / wheelAnglePerNotch * pixelsPerWheelNotch);
        return;
    }
    // A phased stream whose begin was not seen still starts a gesture with its first event.
    if (input.begins || ! gestureRunning)
        beginGestureAt (beatAtPointer);
    gestureRunning = ! input.ends;
    // A trackpad's begin and end phases carry no movement; they must not lock an axis.
    if (input.dx != 0.0 || input.dy != 0.0)
        applyGestureDelta (input.dx, input.dy);
}
} // namespace editing
