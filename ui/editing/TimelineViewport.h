#pragma once

#include "ui/kit/Notifier.h"
#include "ui/kit/Value.h"

#include <cstdint>

class QWheelEvent;

namespace editing
{
/** The window of beats that one timeline view shows, and the gesture that moves it: horizontal
    movement scrolls, vertical movement zooms around an anchor beat, and each gesture is locked to
    one axis until a delta clearly favours the other. The zoom of a gesture is always computed from
    its start, never step by step, so rounding does not creep.

    Until the view is laid out (width 0) or while it has no content, the smallest zoom is unknown:
    zoom gestures then do nothing, and the zoom and scroll position stay finite whatever arrives.
    GUI thread. */
class TimelineViewport
{
public:
    /** A stretch of beats: where it starts and how long it is. */
    struct BeatWindow
    {
        double start = 0.0;
        double length = 0.0;
    };

    enum class Axis
    {
        none,
        horizontal,
        vertical
    };

    /** A gesture's input from a wheel event: `phased` for a trackpad (it reports begin, update and
        end phases), otherwise a mouse wheel, whose every event is a gesture of its own. A
        trackpad's deltas are pixels; a mouse wheel's are eighths of a degree (120 a notch, which
        moves the gesture 60 pixels). Positive `dx` scrolls towards later beats, positive `dy`
        zooms in; `pointerX` is in the view's pixels. */
    struct WheelInput
    {
        bool phased = false;
        bool begins = false;
        bool ends = false;
        double dx = 0.0;
        double dy = 0.0;
        double pointerX = 0.0;

        /** A Qt wheel event at `pointerX`: one with a scroll phase is a trackpad's (its pixel
            delta, its momentum part of the same gesture), one without a mouse wheel's (its angle
            delta). Wheel up zooms in; scrolling right (content moving left) moves to later beats. */
        static WheelInput from (const QWheelEvent& event, double pointerX);
    };

    explicit TimelineViewport (double maxZoom, double initialZoom = 1.0);

    double zoom() const noexcept { return pixelsPerBeat; }
    double maxZoom() const noexcept { return largestZoom; }
    /** min(width ÷ content length, `maxZoom`) once both are above 0, else 0 (not known yet). */
    double minZoom() const noexcept;

    double scrollPosition() const noexcept { return position; }
    double width() const noexcept { return viewWidth; }
    double contentLength() const noexcept { return contentBeats; }
    double firstVisibleBeat() const noexcept;
    double visibleLength() const noexcept;
    /** x pixels of the timeline at the current zoom, in beats. */
    double pixelsToBeats (double x) const noexcept { return x / pixelsPerBeat; }
    /** What the view shows: from the scroll position, as wide as the view, in beats. */
    BeatWindow visibleBeatWindow() const noexcept { return { pixelsToBeats (position), pixelsToBeats (viewWidth) }; }
    /** `pixelsToBeats`, raised to `lowestBeat` when below it. */
    double pixelToClampedBeat (double x, double lowestBeat = 0.0) const noexcept;

    /** content length × zoom − width; 0 or less when everything fits. */
    double largestScrollPosition() const noexcept;

    /** Layout and content changes; values that are not finite or below 0 count as 0. The zoom
        and position are clamped again and `changed` is told when they move. */
    void setWidth (double pixels);
    void setContentLength (double beats);
    /** Jumps to `pixels` (clamped) without animation. */
    void scrollTo (double pixels);
    /** Sets the zoom, clamped between the smallest zoom (once known) and `maxZoom`; a zoom that
        is not a finite number above 0 changes nothing. The position is clamped again and
        `changed` told when either moves. */
    void setZoom (double pixelsPerBeat);
    /** Brings `beat` into view: nothing while the visible range holds it, else a jump (clamped,
        without animation) that puts it at the view's horizontal centre. Nothing before the view
        is laid out. */
    void revealBeat (double beat);

    /** A jump of a miniature (`r` from 0 to 1 of the content) that counts as a manual scroll:
        zoomed in beyond 120 px a beat the window stays and only the zoom focus moves to its
        centre; otherwise a place inside the window leaves it where it is and one outside
        centres the window on it, held within the content. The zoom focus becomes that place. */
    void jumpToRelativePosition (double r);
    /** Shows `total` beats across the width from the start (nothing before layout or for a
        total that is not above 0). */
    void zoomToFit (double total);

    void resetGesture();
    void beginGestureAt (double beat);
    void applyGestureDelta (double dx, double dy);
    /** A trackpad event begins a gesture at the pointer when its phase begins and then feeds it;
        a mouse wheel event is one gesture from the beat under the pointer. */
    void applyWheel (const WheelInput& input);

    Axis lockedAxis() const noexcept { return axis; }
    double anchorBeat() const noexcept { return anchor; }

    /** Told after every jump of the window (scroll or zoom). */
    kit::Notifier changed;
    /** Counts the horizontal steps of gestures: listeners learn that the user scrolled by hand. */
    kit::Value<std::int64_t> manualScrollCount;

private:
    void scrollBy (double dx);
    void zoomBy (double dy);
    void jumpTo (double pixels);
    void fitToLayout();
    double clampedPosition (double pixels) const noexcept;

    double largestZoom;
    double pixelsPerBeat;
    double position = 0.0;
    double viewWidth = 0.0;
    double contentBeats = 0.0;

    Axis axis = Axis::none;
    double accumulatedX = 0.0;
    double accumulatedY = 0.0;
    double startFirstBeat = 0.0;
    double startVisibleLength = 0.0;
    double startZoom = 1.0;
    double anchor = 0.0;
    bool gestureRunning = false;
};
} // namespace editing
