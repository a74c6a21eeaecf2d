/*
 * Paints a clip in layers from back to front: background, grid, waveform, range mark. The grid and
 * the mark place seconds by the same scale, the area's width over the source length.
 */
#include "ui/kit/paint/ClipPainter.h"

#include "ui/kit/paint/RectOperations.h"
#include "ui/kit/paint/WaveformPainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit
{
void ClipPainter::paint (QPainter& painter, const QRectF& area, const QRectF& exposed) const
{
    if (area.isEmpty())
        return;
    painter.fillRect (area, background);
    if (grid && beatGrid)
        paintClipGrid (painter, area, *beatGrid, sourceStart, sourceLength, headerHeight, gridPaints);

    const QRectF belowHeader = insetTop (area, std::max (0.0, headerHeight));
    if (! belowHeader.isEmpty())
        paintWaveform (painter, belowHeader, request, style, exposed);

    if (! range || belowHeader.isEmpty() || ! (sourceLength > 0.0) || ! std::isfinite (sourceLength))
        return;
    const double perSecond = area.width() / sourceLength;
    // Clamping cuts a range that is partly in view and collapses one wholly outside to no width,
    // which is then skipped. With 10 s shown from second 20 in 500 px, a range from 18 to 24 fills
    // 0 to 200 px.
    const double from = std::clamp ((range->start - sourceStart) * perSecond, 0.0, area.width());
    const double to = std::clamp ((range->end - sourceStart) * perSecond, 0.0, area.width());
    if (to > from)
        painter.fillRect (withWidthAtMost (withLeftMovedRight (belowHeader, from), to - from), rangeColour);
}
} // namespace kit
