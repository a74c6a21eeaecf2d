#pragma once

#include "ui/bridge/Handle.h"
#include "ui/editor/CanvasLayers.h"
#include "ui/editor/CanvasState.h"
#include "ui/kit/CanvasElement.h"

#include <string>
#include <vector>

namespace transitions
{
/** "IntervalBox_" with the interval handle's decimal value. */
std::string intervalBoxKey (bridge::Handle<StructureIntervalHandle> interval);
/** The key of the hover button that adds an interval at the hovered beat, and of the row's
    hover area that tracks that beat. */
inline constexpr const char* addIntervalButtonKey = "intervalBoxes.addButton";
inline constexpr const char* intervalHoverKey = "intervalBoxes.hover";
inline constexpr const char* addedIntervalUndoName = "Added interval";
inline constexpr const char* newIntervalName = "New note";

/** The structure's intervals as the children of the intervals row's layer, in structure order:
    under them a see-through area over the row that tracks the hovered beat; then for each
    interval within 100 px of the window (all of them while an interval is dragged) its box
    ("IntervalBox_<h>", its span less 3 px on the right, the row's height, holding its
    `editor::IntervalRow`), the boxes of moving intervals last, and while items move a 25 % black
    shade over the part of each resting interval that the moving intervals would cover. Then the
    48 × 30 button at the hovered beat that adds an interval there, unless the editor is not
    focused or a placed box lies under it. GUI thread (engine reads). */
std::vector<kit::CanvasElement> placeIntervalBoxes (editor::CanvasState& canvas, const editor::CanvasFrame& frame);

/** Adds "New note" (intensity 0) at `hoveredBeat` in the undo step "Added interval": one coarse
    grid step long, or up to the start of the next interval when that comes first. Nothing when
    an interval starts at the beat itself (it would have no length). GUI thread. */
void addIntervalAtHover (editor::CanvasState& canvas, const editor::CanvasFrame& frame, double hoveredBeat);
} // namespace transitions
