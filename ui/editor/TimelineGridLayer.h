#pragma once

#include "ui/editing/GridStep.h"
#include "ui/editing/SongGridSection.h"
#include "ui/editor/CanvasState.h"
#include "ui/kit/CanvasElement.h"
#include "ui/kit/paint/GridStripPainter.h"

#include <span>
#include <string>
#include <vector>

namespace editing
{
class TimelineViewport;
} // namespace editing

namespace editor
{
/** One song's grid as the timeline grid draws it. */
struct GridStripSection
{
    editing::SongGridSection grid;
    /** The song, or one of its clips, is in the editor's selection. */
    bool selected = false;
};

/** What the grid strips of one build are made from. Pixels are content coordinates. */
struct GridStripInputs
{
    /** In order of start. */
    std::span<const GridStripSection> sections;
    /** The grid at the viewport's zoom; its major step places the bar lines. */
    editing::GridStep step;
    double pixelsPerBeat = 1.0;
    double scrollX = 0.0;
    double visibleWidth = 0.0;
    /** The strips' height (the grid area less the scrub strip and its margin). */
    double height = 0.0;
    /** The editor's free positioning (grid lock off). */
    bool freePositioning = false;
};

/** A strip to draw and the key of its element ("grid.plain", "grid.strip.<section index>"). */
struct PlacedGridStrip
{
    std::string key;
    kit::GridStrip strip;
};

/** The grid strips of the visible window [s, s + W]: without sections one plain strip over it;
    otherwise a plain strip from 0 to the first section's start when that section starts after
    beat 0, and one strip per section from its start (or s) to the next section's start (or
    s + W). A strip is drawn only while it comes within 100 px of the window and has a width.
    Each section's first bar line is its first major grid line at or after its inner start,
    counted from its grid origin (within a millionth of a beat counts as on it). Every strip is
    free while snapping is off (`isFreePositioning`: grid lock off, or 600 px per beat and more). Any thread. */
std::vector<PlacedGridStrip> timelineGridStrips (const GridStripInputs& inputs);

/** The same for the canvas: the frame's songs that have clips as sections, selected by the
    editor's selection, at the grid step of the frame's visible beats. GUI thread (engine
    reads). */
std::vector<PlacedGridStrip> timelineGridStrips (CanvasState& canvas, const CanvasFrame& frame);

/** The scrub strip's height, along the bottom of the grid area. */
inline constexpr double scrubStripHeight = 24.0;

/** Where, inside the scrub strip, the pointer reappears after a scrub: the anchor beat clamped
    into the visible beats (a, a + e), mapped to 1 % to 99 % of the viewport's width,
    ((v − a) × 0.98 ÷ e + 0.01) × W. Not a number when the viewport shows no beats (e = 0) or
    the result is not finite: the pointer then goes back to where the scrub began. GUI thread. */
double scrubPointerReturnX (const editing::TimelineViewport& viewport);

/** Layer 6 of the mix editor canvas: the grid strips, paint-only, over the grid area less its
    bottom 28 px, and the scrub strip over the visible part of the grid area's bottom 24 px.

    Dragging on the scrub strip hides the pointer and moves the view: sideways scrolls against
    the pointer, up and down zooms around the beat where the drag began, while the canvas shows
    its timeline marker there. The pointer is kept inside the strip by warps and reappears at
    `scrubPointerReturnX` when the drag ends or is cancelled. The drag needs `canvas.pointer`
    and `canvas.widget` (without either the strip only shows its cursor); it runs through a
    hidden helper widget owned by `canvas.widget` that calls back into `canvas`, so the canvas
    state must stay alive while its widget takes events (the helper's destruction mid-drag shows
    the pointer without calling back). GUI thread. */
std::vector<kit::CanvasElement> buildTimelineGridLayer (CanvasState& canvas, const CanvasFrame& frame);
} // namespace editor
