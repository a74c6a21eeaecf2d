#pragma once

#include "ui/editor/CanvasState.h"
#include "ui/kit/CanvasElement.h"

#include <vector>

namespace editor
{
/** While `canvas.markerShown` is set, a white line 1 px wide ("timelineMarker.line") at the
    viewport's anchor beat, from the top of the grid area to its bottom; nothing otherwise. It
    lets every pointer event pass. GUI thread. */
std::vector<kit::CanvasElement> buildTimelineMarkerLayer (CanvasState& canvas, const CanvasFrame& frame);
} // namespace editor
