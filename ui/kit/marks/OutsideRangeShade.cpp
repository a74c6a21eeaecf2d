/*
 * Maps a range onto a strip's width and darkens the parts before and after it; the element carries
 * a copy of the range, so later changes to the original do not reach it.
 */
#include "ui/kit/marks/OutsideRangeShade.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit
{
void OutsideRangeShade::paint (QPainter& painter, const QRectF& strip) const
{
    // Written as a negated comparison so that a NaN total is rejected too.
    if (! (total > 0.0) || ! std::isfinite (total) || ! std::isfinite (start) || ! std::isfinite (length))
        return;
    const QColor shade (0x17, 0x1A, 0x1C, 128);
    const double w = strip.width();
    // With start 10, length 20 and total 40 on a 200 px strip, the shades cover 0 to 50 and 150 to
    // 200. Clamping keeps a range that overruns the total inside the strip.
    const double left = std::clamp (start / total * w, 0.0, w);
    const double right = std::clamp ((start + length) / total * w, 0.0, w);
    if (left > 0.0)
        painter.fillRect (QRectF (strip.left(), strip.top(), left, strip.height()), shade);
    if (right < w)
        painter.fillRect (QRectF (strip.left() + right, strip.top(), w - right, strip.height()), shade);
}

CanvasElement OutsideRangeShade::element (std::string key, QRectF strip) const
{
    CanvasElement shade;
    shade.key = std::move (key);
    shade.rect = strip;
    shade.paint = [look = *this] (QPainter& painter, const CanvasElement& self) { look.paint (painter, self.rect); };
    return shade;
}
} // namespace kit
