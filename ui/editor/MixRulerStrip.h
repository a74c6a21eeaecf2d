#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/CanvasElement.h"

#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>
#include <string>

namespace editor
{
/** The time ruler along the top of the canvas: the mix's time (`MixTimeRuler`) over the
    visible window and, while the pointer hovers away from the marker, a time badge at the
    pointer with `mixTimeline_elapsedSecsByBeat` of the hovered beat, so the time follows the
    tempo targets.

    Near the marker (the hover within 10 px of the marker's x, or no hover) the cursor is the
    left-right resize cursor, elsewhere the arrow. Hovering moves the hover position, leaving
    clears it; a press and a move while pressed clear it too (no badge while the button is
    held) and go to the owner's down and move handlers, a release to its up handler. The hover
    is kept by the owner between builds. GUI thread (engine reads). */
struct MixRulerStrip
{
    static constexpr double markerReach = 10.0;

    /** The mix's timeline (`mix_timeline`). */
    bridge::Handle<MixHandle> timeline;
    double pixelsPerBeat = 1.0;
    /** The marker's beat (the canvas playhead). */
    double markerBeat = 0.0;
    double firstVisibleBeat = 0.0;
    double visibleBeats = 0.0;
    /** The strip in content coordinates: the ruler row across the content. */
    QRectF rect;
    /** The ruler's painting covers the visible window; the strip may be wider. */
    double visibleLeft() const noexcept { return firstVisibleBeat * pixelsPerBeat; }
    double visibleRight() const noexcept { return (firstVisibleBeat + visibleBeats) * pixelsPerBeat; }

    /** Where the pointer hovers (content coordinates), kept by the owner. */
    std::optional<QPointF>* hover = nullptr;
    std::function<void (const kit::CanvasPointerEvent&)> onDown;
    std::function<void (const kit::CanvasPointerEvent&)> onMove;
    std::function<void (const kit::CanvasPointerEvent&)> onUp;
    /** Asked after the hover changes. */
    std::function<void()> rebuild;

    /** A hover exists and lies more than 10 px left or right of the marker. */
    bool awayFromMarker() const;

    /** The strip's element (key "ruler.drag"): opaque, taking hover, holding a primary press;
        the badge ("ruler.hoverTime") is its child. */
    kit::CanvasElement element() const;
};
} // namespace editor
