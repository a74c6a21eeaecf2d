/*
 * Finds the lane under a y by widening copies of the rows, opening the two end rows to infinity
 * and taking the first row that holds the y. The list runs upwards, lane 0 being the bottom row.
 */
#include "ui/editor/LaneLookup.h"

#include <limits>
#include <stdexcept>

namespace editor
{
CanvasRect growVertically4 (CanvasRect rect)
{
    return insetVertically (rect, -4.0);
}

CanvasRect insetVertically (CanvasRect rect, double d)
{
    rect.top += d;
    rect.bottom -= d;
    return rect;
}

bool containsLeftEdgePoint (const CanvasRect& rect, double y)
{
    // The half-open range gives a shared edge to one row: with lane 0 from 196 and lane 1 down to
    // 196, y = 196 is lane 0.
    return rect.left < rect.right && rect.top <= y && y < rect.bottom;
}

void replaceFirst (std::vector<CanvasRect>& rects, CanvasRect value)
{
    if (rects.empty())
        throw std::invalid_argument ("replaceFirst: the list is empty");
    rects.front() = value;
}

std::int64_t laneAtY (std::span<const CanvasRect> laneRows, double y)
{
    if (laneRows.empty())
        return -1;
    constexpr double infinity = std::numeric_limits<double>::infinity();
    std::vector<CanvasRect> rows;
    rows.reserve (laneRows.size());
    for (const auto& row : laneRows)
        rows.push_back (growVertically4 (row));

    auto bottomLane = rows.front();
    bottomLane.bottom = infinity;
    replaceFirst (rows, bottomLane);
    // With one lane this is the same row as the front, which so becomes open at both ends.
    rows.back().top = -infinity;

    for (std::size_t lane = 0; lane < rows.size(); ++lane)
        if (containsLeftEdgePoint (rows[lane], y))
            return static_cast<std::int64_t> (lane);
    return -1;
}
} // namespace editor
