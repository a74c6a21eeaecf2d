/*
 * Turns key presses into changes of the range selection and of the visible window. The selection
 * lives in the editor and the window in the viewport, and nothing is kept here between presses.
 * The viewport's listeners are told after the selection is written, so they read the new one.
 */
#include "ui/editing/TimelineKeyActions.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/editing/EditorTransients.h"
#include "ui/editing/FreePositioning.h"
#include "ui/editing/GridStep.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/RangeSelectionStep.h"
#include "ui/editing/TimelineViewport.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace editing
{
namespace
{
    constexpr double zoomKeyPixels = 60.0;

    // The grid is laid out in the song's own beats, so the position is converted, rounded there
    // and converted back. With start 8, innerStart 2.5, gridOrigin 0 and step 1, position 9.2 is
    // 3.7 in the song, snaps to 4 and returns as 9.5.
    double snapInSection (const SongGridSection& section, double position, double step)
    {
        const double local = section.innerStart + (position - section.start);
        const double snapped = section.gridOrigin + std::round ((local - section.gridOrigin) / step) * step;
        return section.start + (snapped - section.innerStart);
    }
} // namespace

void stepLane (MixEditorState& editor, TimelineViewport& viewport, bool up)
{
    const auto& selection = editor.rangeSelection();
    if (! selection)
        return;
    const auto laneCount = MIXWELL_ENGINE (mix_numLanes) (editor.mix());
    if (laneCount > 0)
    {
        const auto lane = up ? std::min (selection->lane + 1, laneCount - 1) : std::max<std::int64_t> (selection->lane - 1, 0);
        editor.setRangeSelection (lane, selection->range.start);
    }
    viewport.changed.notify();
}

void zoomKey (const MixEditorState& editor, TimelineViewport& viewport, bool out)
{
    if (! editor.rangeSelection())
        return;
    viewport.beginGestureAt (editor.rangeSelection()->range.start);
    viewport.applyGestureDelta (0.0, out ? -zoomKeyPixels : zoomKeyPixels);
    // At a zoom limit the gesture returns without telling anyone, so this call reaches the
    // listeners then.
    viewport.changed.notify();
}

void nudgeRangeEdge (MixEditorState& editor, TimelineViewport& viewport, bool left, const EditorTransients& transients)
{
    transients.reset();
    if (! editor.rangeSelection())
        return;

    const double zoom = viewport.zoom();
    const auto grid = gridStepForZoom (viewport.visibleLength());
    // The extra 0.0001 carries the edge past the midpoint, so rounding lands on the next grid
    // line: with step 1 an edge at 8 becomes 8.5001 and snaps to 9, or 7.4999 and snaps to 7.
    const double move = (zoom >= freePositioningZoom ? 0.01 : grid.minorStep / 2.0) + 0.0001;

    const auto before = *editor.rangeSelection();
    auto range = before.range;
    (before.flag ? range.end : range.start) += left ? -move : move;

    const auto clip = bridge::clipAt ({ editor.mix(), before.lane, before.range }, true);
    if (! clip)
    {
        viewport.changed.notify();
        return;
    }
    if (! isFreePositioning (editor, zoom))
    {
        // Both edges are snapped, so the edge that was not moved shifts too if it lay off the
        // grid.
        const auto section = SongGridSection::ofFirstClip (*clip);
        range.start = snapInSection (section, range.start, grid.minorStep);
        range.end = snapInSection (section, range.end, grid.minorStep);
    }
    const auto clipRange = bridge::rangeOnMixInBeats (*clip);
    range.start = std::max (range.start, clipRange.start);
    range.end = std::min (range.end, clipRange.end);

    auto after = before;
    after.range = range;
    // NaN compares false either way; such a range is kept as it is, not swapped.
    if (! (range.end - range.start < 0.0))
    {
        editor.setRangeSelection (after, false);
    }
    else
    {
        // With grid step 1, an empty range at 8 with its start active moves right to start 9, end
        // 8; the swap makes it 8 to 9 with the flag true.
        std::swap (after.range.start, after.range.end);
        after.flag = ! before.flag;
        editor.setRangeSelection (after, false);
    }
    viewport.changed.notify();
}

void stepRangeInView (MixEditorState& editor, std::span<const SongGridSection> sections, TimelineViewport& viewport,
                      bool left, const EditorTransients& transients)
{
    const TimelineWindow window { viewport.scrollPosition(), viewport.width(), viewport.zoom() };
    viewport.scrollTo (stepRangeSelection (editor, sections, window, left, transients));
}
} // namespace editing
