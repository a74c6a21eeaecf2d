/*
 * Derives the canvas's row rectangles from its size and the lanes' collapsed flags by plain
 * arithmetic, keeping no state between calls. The fixed rows come first, the lane area is what
 * they leave free, and lane heights and rows follow from that area. The other two functions read a
 * finished layout.
 */
#include "ui/editor/CanvasLayout.h"

#include <algorithm>
#include <cmath>

namespace editor
{
namespace
{
    // Negative values become 0 too, so -5, NaN and infinity all give 0.
    double finiteOrZero (double value)
    {
        return std::isfinite (value) ? std::max (value, 0.0) : 0.0;
    }
} // namespace

CanvasLayout computeCanvasLayout (std::vector<bool> collapsed, bool intervalsEnabled, double width, double height,
                                  double maximumLaneHeight)
{
    CanvasLayout layout;
    const double w = finiteOrZero (width);
    const double h = finiteOrZero (height);
    const double maximum = std::isfinite (maximumLaneHeight) ? maximumLaneHeight : CanvasLayout::defaultMaximumLaneHeight;

    layout.width = w;
    layout.height = h;
    layout.full = { 0.0, 0.0, w, h };
    layout.ruler = { 0.0, 8.0, w, 28.0 };
    layout.gridArea = { 0.0, 36.0, w, h - 8.0 };
    layout.intervalsRow = { 0.0, 36.0, w, 66.0 };
    layout.tempoRow = { 0.0, h - 78.0, w, h - 48.0 };
    const double lanesTop = intervalsEnabled ? layout.intervalsRow.bottom : layout.intervalsRow.top;
    layout.laneArea = { 0.0, lanesTop + 36.0, w, layout.tempoRow.top - 36.0 - 8.0 };

    const auto lanes = static_cast<std::int64_t> (collapsed.size());
    const auto collapsedLanes = static_cast<std::int64_t> (std::count (collapsed.begin(), collapsed.end(), true));
    const auto expandedLanes = lanes - collapsedLanes;
    const double gaps = static_cast<double> (lanes - 1) * CanvasLayout::laneGap;
    const double area = layout.laneArea.height();

    // For height 600, no intervals row and four lanes with one collapsed, the area is 478 - 72 =
    // 406 and the gaps take 24, leaving (406 - 24 - 30) / 3, about 117.3, per expanded lane.
    layout.evenLaneHeight = expandedLanes < 1 ? 0.0
                                              : (area - gaps - static_cast<double> (collapsedLanes) * CanvasLayout::collapsedLaneHeight)
                                                    / static_cast<double> (expandedLanes);
    // Every lane is charged its collapsed 30 px first, and each expansion costs 64 px more: (406 -
    // 24 - 120) / 64 rounds down to 4. A short canvas can make this negative, hence the clamp.
    const double fitting = std::floor ((area - gaps - static_cast<double> (lanes) * CanvasLayout::collapsedLaneHeight)
                                       / CanvasLayout::roomPerExpandedLane);
    layout.expandableLaneCount = static_cast<std::int64_t> (std::clamp (fitting, 0.0, static_cast<double> (lanes)));
    // The minimum is applied last, so it wins over a smaller share and over a maximum below 94.
    layout.laneHeight = std::max (CanvasLayout::minimumLaneHeight, std::min (layout.evenLaneHeight, maximum));
    layout.clipHeight = layout.laneHeight - CanvasLayout::laneChrome;

    layout.laneRows.reserve (collapsed.size());
    // Starting one gap below the area puts lane 0's bottom edge on the area's bottom.
    double y = layout.laneArea.bottom + CanvasLayout::laneGap;
    for (const bool isCollapsed : collapsed)
    {
        const double rowHeight = isCollapsed ? CanvasLayout::collapsedLaneHeight : layout.laneHeight;
        y -= rowHeight + CanvasLayout::laneGap;
        layout.laneRows.push_back ({ layout.laneArea.left, y, layout.laneArea.right, y + rowHeight });
    }
    layout.collapsed = std::move (collapsed);
    return layout;
}

double laneHeight (const CanvasLayout& layout, std::int64_t lane)
{
    const bool isCollapsed = lane >= 0 && lane < static_cast<std::int64_t> (layout.collapsed.size())
                             && layout.collapsed[static_cast<std::size_t> (lane)];
    return isCollapsed ? CanvasLayout::collapsedLaneHeight : layout.laneHeight - CanvasLayout::laneChrome;
}

double canvasStackWidth (const CanvasLayout& layout, double pixelsPerBeat, double contentLength)
{
    const double canvasWidth = finiteOrZero (layout.width);
    const double visibleBeats = canvasWidth / pixelsPerBeat;
    const double width = pixelsPerBeat * std::max (visibleBeats, contentLength);
    // The content length needs its own test: std::max returns its first argument when the second
    // is NaN, which would hide it.
    if (! std::isfinite (width) || std::isnan (visibleBeats) || std::isnan (contentLength))
        return canvasWidth;
    return std::max (width, canvasWidth);
}
} // namespace editor
