#pragma once

#include "ui/editing/MoveOperation.h"

#include <QColor>

#include <span>
#include <vector>

namespace editor
{
/** One snap guide as the canvas draws it: a vertical line 1 px wide over the canvas's full
    height that lets every pointer event pass through. */
struct SnapGuideLine
{
    double x = 0.0;
    double width = 1.0;
    double height = 0.0;
    QColor colour;
};

/** The guide colour of a kind by its place in the snap kind order: the second #CAD4D7, the
    third #69A3B4, the first (the grid, never a guide) transparent. */
QColor snapGuideColour (editing::SnapPoint::Kind kind);

/** One line per guide at its position × `pixelsPerBeat`; a guide whose x is not finite (a zoom
    that is not a number) is left out. Any thread. */
std::vector<SnapGuideLine> buildSnapGuides (std::span<const editing::SnapPoint> guides, double pixelsPerBeat,
                                            double canvasHeight);
} // namespace editor
