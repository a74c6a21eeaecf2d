#pragma once

#include <QColor>

#include <functional>

class QPainter;

namespace kit
{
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
    /** Where the strip's first bar line lies; bars follow every 4 beats from it. */
    double firstBarX = 0.0;
    /** That bar line's beat inside its song, counted from the song's grid origin: every fourth
        bar from the origin starts a phrase and is drawn brighter. */
    double firstBarInSong = 0.0;
    /** Drags and clicks ignore the grid: the lines are drawn fainter. */
    bool free = false;
    /** The strip's song is selected: its fill is lighter. */
    bool selected = false;
    double height = 0.0;
    /** Lines closer than this are thinned: bars to every second, fourth ... bar, beats left out. */
    double minimumLineSpacing = 20.0;

    friend bool operator== (const GridStrip&, const GridStrip&) = default;
};

/** The painter of one grid strip, for a strip whose top lies at `top`: the fill over
    [left, right) × [top, top + height), the beat lines and over them the bar lines. Only the
    lines that fall inside the painter's device (and clip) are drawn, so a strip far wider than
    the view paints in the time of the view. A zoom that is not a positive finite number draws
    the fill alone. GUI thread. */
std::function<void (QPainter& painter, double top)> gridStripPainter (const GridStrip& strip);
} // namespace kit
