/*
 * Derives a tick step from the seconds in view, places ticks at that step and paints them;
 * painting takes finished ticks, so it needs no constant rate.
 */
#include "ui/editor/SecondsRuler.h"

#include "ui/kit/paint/TickStripPainter.h"

namespace editor
{
kit::TickStep SecondsRuler::step() const
{
    // The visible width over the rate is the seconds shown: 800 px at 100 px a second ask for a
    // step suited to 8 seconds. The rate must not be 0.
    return kit::secondsStep ((visibleRight - visibleLeft) / pixelsPerSecond);
}

std::vector<kit::TickMark> SecondsRuler::ticks() const
{
    return kit::secondsTicks (pixelsPerSecond, visibleLeft, visibleRight, step());
}

void SecondsRuler::paint (QPainter& painter, const QRectF& strip, const std::vector<kit::TickMark>& marks) const
{
    paintTimeRulerStrip (painter, strip, marks, labelWidth);
}

void paintTimeRulerStrip (QPainter& painter, const QRectF& strip, const std::vector<kit::TickMark>& ticks, double labelWidth)
{
    kit::TickStripPainter painterOfTicks;
    painterOfTicks.ticks = ticks;
    painterOfTicks.minorFraction = 0.33;
    painterOfTicks.direction = kit::TickStripPainter::Direction::down;
    painterOfTicks.paint (painter, strip);
    kit::paintTickLabels (painter, ticks, kit::timeLabel, QColor (0x45, 0x50, 0x54), labelWidth, strip.top() - 4.0,
                          kit::TickLabelEdge::top);
}
} // namespace editor
