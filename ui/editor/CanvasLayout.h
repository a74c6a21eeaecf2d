#pragma once

#include <cstdint>
#include <vector>

namespace editor
{
/** An axis-aligned rectangle in canvas coordinates (x to the right, y downwards). */
struct CanvasRect
{
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    double width() const noexcept { return right - left; }
    double height() const noexcept { return bottom - top; }
    friend bool operator== (const CanvasRect&, const CanvasRect&) = default;
};

/** The vertical geometry of the mix editor canvas for one size: the rows every layer and child
    builder places itself on. Lane 0 is the bottom lane; every further lane lies 8 px above the
    previous one. All values in logical pixels. */
struct CanvasLayout
{
    static constexpr double collapsedLaneHeight = 30.0;
    static constexpr double laneGap = 8.0;
    static constexpr double minimumLaneHeight = 94.0;
    static constexpr double roomPerExpandedLane = 64.0;
    static constexpr double defaultMaximumLaneHeight = 150.0;
    /** How much taller an expanded lane's row is than the clip body it holds. */
    static constexpr double laneChrome = 28.0;

    double width = 0.0;
    double height = 0.0;
    std::vector<bool> collapsed;
    CanvasRect full;
    CanvasRect ruler;
    /** The band under the ruler that the grid covers. */
    CanvasRect gridArea;
    /** The structure intervals' row, the top 30 px of the grid area. */
    CanvasRect intervalsRow;
    CanvasRect tempoRow;
    CanvasRect laneArea;
    /** What every expanded lane would get if the lane area were shared out; 0 without one. */
    double evenLaneHeight = 0.0;
    /** How many lanes fit expanded at once. */
    std::int64_t expandableLaneCount = 0;
    /** The height of every expanded lane's row. */
    double laneHeight = CanvasLayout::minimumLaneHeight;
    double clipHeight = CanvasLayout::minimumLaneHeight - CanvasLayout::laneChrome;
    /** One row per lane, lane 0 first; rows may reach above the lane area when lanes do not fit. */
    std::vector<CanvasRect> laneRows;
};

/** The layout for a canvas `width` × `height` with the lanes' collapsed flags (lane 0 first),
    whether the intervals row is shown and the largest height an expanded lane may take. A size
    that is not a finite number counts as 0 and a maximum that is not one as the default, so the
    layout stays finite whatever the view reports before its first real size. Any thread. */
CanvasLayout computeCanvasLayout (std::vector<bool> collapsed, bool intervalsEnabled, double width, double height,
                                  double maximumLaneHeight = CanvasLayout::defaultMaximumLaneHeight);

/** The height that feedback on a lane covers (cursor, ghost): 30 px when the lane is collapsed,
    else the clip height. A lane the layout lacks counts as expanded. Any thread. */
double laneHeight (const CanvasLayout& layout, std::int64_t lane);

/** How wide the canvas's layer stack is: the larger of the visible beats and the content length,
    at `pixelsPerBeat`. It never falls below the canvas width and is always finite: a zoom of 0,
    a content length or width that is not a number give the canvas width (0 when that is not
    finite either). Any thread. */
double canvasStackWidth (const CanvasLayout& layout, double pixelsPerBeat, double contentLength);
} // namespace editor
