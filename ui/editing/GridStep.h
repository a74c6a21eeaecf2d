#pragma once

#include "ui/editing/SongGridSection.h"
#include "ui/kit/paint/TickMark.h"

#include <span>

namespace editing
{
/** The beat-grid spacing of the timeline at one zoom: minor lines every `minorStep` beats, major
    ones every `majorStep`; the beat rulers tick at the same spacing. */
using GridStep = kit::TickStep;

/** The spacing for a window showing `visibleBeats` beats: (1, 1) below 10, (1, 4) below 30, and
    from 30 on doubling each time the window grows by 2.15 times ((1, 4) up to 64.5, (2, 8) up to
    138.675, ...). A window that is not a finite positive length (a view before its layout, a zero
    zoom) gets (1, 1), never a step that is not a number. Any thread. */
GridStep gridStepForZoom (double visibleBeats);

/** `position` (beats on the mix) snapped to a multiple of `step` on the grid of the song under
    it: the section that holds it is the last one when it is at or after the last start, else the
    one whose start it is at or after and the next one's it is before. Inside a section the grid
    counts from the song's grid origin and the result stays between the section's start and the
    next section's; outside every section it counts from beat 0. `sections` are in order of start.
    A step that is not a finite positive number leaves the position as it is. Any thread. */
double snapToSongGrid (std::span<const SongGridSection> sections, double position, double step);
} // namespace editing
