#pragma once

#include "ui/editing/GridStep.h"
#include "ui/editing/SongGridSection.h"
#include "ui/editor/CanvasState.h"
#include "ui/kit/CanvasElement.h"

#include <QColor>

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

/** One strip of the timeline's beat grid: the part of the timeline that follows one song's bar
    grid (or the mix's own grid where no song lies). Positions are pixels in the timeline's
    content coordinates. */
struct GridStrip
{
    QColor colour { 0x0C, 0x0D, 0x0E };
    double pixelsPerBeat = 1.0;
    /** The strip's left and right edges. */
    double left = 0.0;
    double right = 0.0;
    /** Where the strip's first bar line lies: the grid's ticks count from it. */
    double firstBarX = 0.0;
    /** That bar line's beat inside its song, counted from the song's grid origin. */
    double firstBarInSong = 0.0;
    /** Drags and clicks ignore the grid: its lines are dashed. */
    bool free = false;
    /** The strip's song is selected: its colour, lightened, is added over it. */
    bool selected = false;
    double height = 0.0;
    /** The width whose beats set the grid step (the visible width). */
    double visibleWidth = 0.0;

    friend bool operator== (const GridStrip&, const GridStrip&) = default;
};

/** Paints the strip with its top at `top`: a selected strip first adds its colour, lightened, at
    half opacity to what lies below; then the beat ruler's grid lines (`BeatRuler::paintGrid`)
    from its first bar line, at the grid step of its visible width. Nothing is filled between
    the lines, so the row bands below show through. Only the part inside the painter's device
    and clip is drawn. GUI thread. */
void paintGridStrip (QPainter& painter, const GridStrip& strip, double top);

/** Paints the strip's beat ruler (ticks and labels numbered by `division`) along the scrub
    strip, 20 px high from `top`, on the canvas's colour. GUI thread. */
void paintGridStripRuler (QPainter& painter, const GridStrip& strip, double top, int division);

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
    GridStrip strip;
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
    bottom 28 px; each strip's beat ruler ("grid.ruler.plain", "grid.ruler.strip.<section index>"), paint-only, along the bottom
    20 px of the grid area (its labels reach 4 px below it), numbered by the preferences' beats
    division (4 without preferences); and the scrub strip over the visible part of the grid
    area's bottom 24 px.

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
