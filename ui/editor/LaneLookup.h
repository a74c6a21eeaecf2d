#pragma once

#include "ui/editor/CanvasLayout.h"

#include <cstdint>
#include <span>
#include <vector>

namespace editor
{
/** The rectangle with its top 4 px higher and its bottom 4 px lower. */
CanvasRect growVertically4 (CanvasRect rect);
/** The rectangle with its top moved down and its bottom moved up by `d`. */
CanvasRect insetVertically (CanvasRect rect, double d);
/** Whether (rect's left, y) lies inside the rectangle; left and top inclusive, right and bottom
    exclusive (so a rectangle without width holds no point). */
bool containsLeftEdgePoint (const CanvasRect& rect, double y);
/** Sets the list's first element; an empty list throws std::invalid_argument. */
void replaceFirst (std::vector<CanvasRect>& rects, CanvasRect value);

/** The lane whose row holds `y`: the 8 px gaps are split evenly between neighbours, every y
    below lane 0 is lane 0 and every y above the top lane is the top lane (one lane takes every
    y). −1 without lanes. Any thread. */
std::int64_t laneAtY (std::span<const CanvasRect> laneRows, double y);
} // namespace editor
