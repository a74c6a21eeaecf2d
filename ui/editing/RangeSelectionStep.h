#pragma once

#include "ui/editing/SongGridSection.h"

#include <span>

namespace editing
{
class MixEditorState;
struct EditorTransients;

/** The part of the timeline view that a step reads: its horizontal scroll offset and width in
    pixels, and its zoom in pixels per beat. */
struct TimelineWindow
{
    double scrollOffset = 0.0;
    double viewportWidth = 0.0;
    double pixelsPerBeat = 0.0;
};

/** Steps the range selection one grid step left or right and returns the scroll offset that keeps
    it in view (the caller jumps there without animation and updates the visible-range overview).

    The transients are reset first. Below 600 pixels per beat the selection moves by half a minor
    grid step plus 0.0001 beats and then, unless snapping is off (`isFreePositioning`: the editor's
    free positioning, or a zoom of 600 and more), snaps to the grid of the song under it
    (`sections`, by start), so a step from a grid line lands on the next one; at 600 or more it
    moves by 0.0101 beats. It becomes an empty range there on its own lane (`rangeChanged` is
    told). The offset stays while the new position is inside the visible range narrowed by half
    the move at both ends; otherwise it follows by the step's width in pixels, or, when the old
    position was already out of view, puts the new one that far inside the edge it passed.

    Without a range selection, or without a finite positive zoom (a view not laid out yet),
    nothing moves and the offset is returned as it is. GUI thread. */
double stepRangeSelection (MixEditorState& editor, std::span<const SongGridSection> sections, const TimelineWindow& view,
                           bool left, const EditorTransients& transients);
} // namespace editing
