/*
 * Moves the range selection by a step measured in beats, then works out in pixels whether the view
 * must scroll to follow it.
 */
#include "ui/editing/RangeSelectionStep.h"

#include "ui/editing/EditorTransients.h"
#include "ui/editing/FreePositioning.h"
#include "ui/editing/GridStep.h"
#include "ui/editing/MixEditorState.h"

#include <algorithm>
#include <cmath>

namespace editing
{
double stepRangeSelection (MixEditorState& editor, std::span<const SongGridSection> sections, const TimelineWindow& view,
                           bool left, const EditorTransients& transients)
{
    transients.reset();

    const double zoom = view.pixelsPerBeat;
    if (! std::isfinite (zoom) || zoom <= 0.0 || ! editor.rangeSelection())
        return view.scrollOffset;

    const auto grid = gridStepForZoom (view.viewportWidth / zoom);
    // The extra ten-thousandth makes half a step round up to the next grid line.
    const double move = (zoom >= freePositioningZoom ? 0.01 : grid.minorStep / 2.0) + 0.0001;

    const auto selection = *editor.rangeSelection();
    const double from = selection.range.start;
    // With a minor step of 1 and grid lines on whole beats, a right step from 8 gives 8.5001 and
    // snaps to 9; a left step gives 7.4999 and snaps to 7.
    double to = left ? from - move : from + move;
    if (! isFreePositioning (editor, zoom))
        to = snapToSongGrid (sections, to, grid.minorStep);
    editor.setRangeSelection (selection.lane, to);

    const double distance = std::abs (to - from) * zoom;
    const double visibleStart = view.scrollOffset / zoom + move / 2.0;
    const double visibleEnd = (view.scrollOffset + view.viewportWidth) / zoom - move / 2.0;
    if (visibleStart < to && to < visibleEnd)
        return view.scrollOffset;
    // The old position lay past the right edge. At 100 pixels per beat and a width of 800, a step
    // from 21 to 20 returns 2000 + 100 - 800 = 1300, which shows beat 20 at pixel 700.
    if (from >= visibleEnd)
        return to * zoom + distance - view.viewportWidth;
    if (from <= visibleStart)
        return std::max (to * zoom - distance, 0.0);
    return left ? std::max (view.scrollOffset - distance, 0.0) : view.scrollOffset + distance;
}
} // namespace editing
