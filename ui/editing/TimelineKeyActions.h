#pragma once

#include "ui/editing/SongGridSection.h"

#include <span>

namespace editing
{
class MixEditorState;
class TimelineViewport;
struct EditorTransients;

/** The mix editor's keys that work on the timeline window and the range selection. Each ends by
    telling the viewport's `changed` listeners, which keep the overview of the visible range up to
    date. Without a range selection `stepLane` and `zoomKey` do nothing, and `nudgeRangeEdge`
    only resets the transients. GUI thread (they call the engine). */

/** Arrow up / down: an empty range at the selection's start on the next lane up (the next index)
    or down, staying within the mix's lanes; tells `rangeChanged`. */
void stepLane (MixEditorState& editor, TimelineViewport& viewport, bool up);

/** "=" / "-": one zoom gesture of 60 pixels around the range selection's start, so each press
    zooms by 7^(60/350) (about 1.396 times) in or out. */
void zoomKey (const MixEditorState& editor, TimelineViewport& viewport, bool out);

/** Shift with arrow left / right: moves the range selection's active edge (its flag: false the
    start, true the end) by half a minor grid step plus 0.0001 beats below 600 pixels per beat, or
    by 0.0101 beats from 600 on, snapped to the grid of the song under it unless snapping is off
    (`isFreePositioning`); the range stays inside
    the clip under it, and when the moved edge passes the other the edges swap with the flag, so
    the moved edge stays active. Outside every clip nothing moves. `rangeChanged` is not told and
    the window does not scroll. */
void nudgeRangeEdge (MixEditorState& editor, TimelineViewport& viewport, bool left, const EditorTransients& transients);

/** Arrow left / right: the grid step of the range selection (`stepRangeSelection`), then a jump
    of the window to the scroll position it returns. */
void stepRangeInView (MixEditorState& editor, std::span<const SongGridSection> sections, TimelineViewport& viewport,
                      bool left, const EditorTransients& transients);
} // namespace editing
