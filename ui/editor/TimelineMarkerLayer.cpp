/*
 * Builds the one-element layer that shows the viewport's anchor beat as a vertical line across the
 * grid area, or an empty layer while the marker is hidden.
 */
#include "ui/editor/TimelineMarkerLayer.h"

#include "ui/editing/TimelineViewport.h"

#include <QPainter>

namespace editor
{
std::vector<kit::CanvasElement> buildTimelineMarkerLayer (CanvasState& canvas, const CanvasFrame& frame)
{
    if (! canvas.markerShown.get())
        return {};
    // Beats times pixels per beat: beat 8 at 20 px per beat lies at content x 160.
    const double x = canvas.viewport.anchorBeat() * frame.pixelsPerBeat;
    const auto& grid = frame.layout.gridArea;
    kit::CanvasElement line;
    line.key = "timelineMarker.line";
    line.rect = QRectF (x, grid.top, 1.0, grid.height());
    line.hit = kit::HitKind::passThrough;
    line.paint = [] (QPainter& painter, const kit::CanvasElement& element) { painter.fillRect (element.rect, Qt::white); };
    return { std::move (line) };
}
} // namespace editor
