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
    /** The strip's song is selected: its colour, lightened, is added over it. */
    bool selected = false;
    double height = 0.0;
    /** Lines closer than this are thinned: bars to every second, fourth ... bar, beats left out. */
    double minimumLineSpacing = 20.0;

    friend bool operator== (const GridStrip&, const GridStrip&) = default;
};

/** The painter of one grid strip over [left, right) × [top, top + height), for a strip whose
    top lies at `top`. The strip lies over the canvas's row bands, so it leaves them showing:
    nothing is filled between the lines of an unselected strip, a selected one adds its colour
    lightened (at half opacity) to what lies below, and the lines are translucent white (beats,
    then bars, then every fourth bar brightest), so that each reads on every band. Only the
    lines that fall inside the painter's device (and clip) are drawn, so a strip far wider than
    the view paints in the time of the view. A zoom that is not a positive finite number draws
    no lines. GUI thread. */
std::function<void (QPainter& painter, double top)> gridStripPainter (const GridStrip& strip);
} // namespace kit
