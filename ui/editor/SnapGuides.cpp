/*
 * Converts snap points from beats to coloured pixel lines. Colours go by a kind's place in
 * `canvasSnapTargetKinds`, which also sets the penalties, so reordering that array changes both.
 */
#include "ui/editor/SnapGuides.h"

#include "ui/editor/SnapDraggedClip.h"

#include <cmath>

namespace editor
{
QColor snapGuideColour (editing::SnapPoint::Kind kind)
{
    const auto kinds = canvasSnapTargetKinds();
    if (kind == kinds[1])
        return QColor (0xCA, 0xD4, 0xD7);
    if (kind == kinds[2])
        return QColor (0x69, 0xA3, 0xB4);
    return QColor (0, 0, 0, 0);
}

std::vector<SnapGuideLine> buildSnapGuides (std::span<const editing::SnapPoint> guides, double pixelsPerBeat,
                                            double canvasHeight)
{
    std::vector<SnapGuideLine> lines;
    lines.reserve (guides.size());
    for (const auto& guide : guides)
    {
        // Beat 16 at 20 px a beat gives x 320. The check below keeps infinite and NaN positions
        // out of the painted rectangles.
        const double x = guide.position * pixelsPerBeat;
        if (std::isfinite (x))
            lines.push_back ({ x, 1.0, canvasHeight, snapGuideColour (guide.kind) });
    }
    return lines;
}
} // namespace editor
