#include "ui/editor/CanvasNavigation.h"

#include "ui/editing/TimelineViewport.h"

namespace editor
{
namespace
{
// With Ctrl held, each vertical pixel of a trackpad pan zooms by two units.
constexpr double trackpadZoomPerPixel = 2.0;

void applyTrackpadUpdate (editing::TimelineViewport& viewport, const kit::CanvasWheelEvent& event)
{
    // Some drivers report phases without pixel deltas; their angle then counts as pixels.
    const QPointF pan = event.pixelDelta.isNull() ? QPointF (event.angleDelta) : QPointF (event.pixelDelta);
    if (event.modifiers.testFlag (Qt::ControlModifier))
    {
        viewport.applyGestureDelta (-pan.x(), trackpadZoomPerPixel * pan.y());
        return;
    }
    if (! pan.isNull())
        viewport.manualScrollCount.set (viewport.manualScrollCount.get() + 1);
}
} // namespace

bool navigateCanvas (CanvasState& canvas, const kit::CanvasWheelEvent& event)
{
    auto& viewport = canvas.viewport;
    switch (event.phase)
    {
        case Qt::NoScrollPhase:
        {
            // The viewport's wheel input is in Qt's angle units (120 a notch, moving the gesture
            // 60 px), with positive dx towards later beats and positive dy zooming in. Shift turns
            // the vertical wheel into a horizontal one.
            editing::TimelineViewport::WheelInput input;
            input.pointerX = event.position.x() - viewport.scrollPosition();
            input.dx = -event.angleDelta.x();
            if (event.modifiers.testFlag (Qt::ShiftModifier))
                input.dx -= event.angleDelta.y();
            else
                input.dy = event.angleDelta.y();
            viewport.applyWheel (input);
            break;
        }
        case Qt::ScrollBegin:
            viewport.beginGestureAt (event.position.x() / viewport.zoom());
            break;
        case Qt::ScrollUpdate:
        case Qt::ScrollMomentum:
            applyTrackpadUpdate (viewport, event);
            break;
        case Qt::ScrollEnd:
            break;
    }
    canvas.rebuild();
    return true;
}

std::vector<kit::CanvasElement> buildNavigationLayer (CanvasState& canvas, const CanvasFrame& frame)
{
    kit::CanvasElement area;
    area.key = "navigation.area";
    area.rect = QRectF (0.0, 0.0, frame.stackWidth, frame.height());
    area.hit = kit::HitKind::passThrough;
    area.takesHover = false;
    area.onWheel = [&canvas] (const kit::CanvasWheelEvent& event) { return navigateCanvas (canvas, event); };
    return { std::move (area) };
}
} // namespace editor
