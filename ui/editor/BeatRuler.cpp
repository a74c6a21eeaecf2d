/*
 * Draws a beat ruler as a strip of ticks with labels, optionally beneath a taller block of grid
 * lines. paint() works out the tick marks once and hands the same list to both parts, so grid
 * lines and ticks fall on the same beats. Both parts span visibleLeft to visibleRight, and the
 * zoom alone chooses the step between marks.
 */
#include "ui/editor/BeatRuler.h"

#include "ui/editing/GridStep.h"
#include "ui/kit/paint/TickStripPainter.h"

#include <QPainter>

namespace editor
{
namespace
{
    // The labels stand 4 px below the strip's bottom edge.
    constexpr double labelDrop = 4.0;
    constexpr double minorFraction = 0.33;

    QColor gridColour (double opacity)
    {
        QColor colour (0x66, 0x75, 0x79);
        colour.setAlphaF (static_cast<float> (opacity));
        return colour;
    }
} // namespace

kit::TickStep BeatRuler::step() const
{
    // The quotient is the number of beats in view: 800 px at 20 px per beat is 40 beats.
    return editing::gridStepForZoom (visibleWidth / pixelsPerBeat);
}

std::vector<kit::TickMark> BeatRuler::ticks() const
{
    return kit::beatTicks ({ pixelsPerBeat, visibleLeft, visibleRight, originX, originBeat }, step());
}

void BeatRuler::paintStrip (QPainter& painter, double top, const std::vector<kit::TickMark>& marks) const
{
    // Without marks the background isn't filled either, so the strip's area stays as it was.
    if (marks.empty())
        return;
    // Behind the labels: a label running in from the left edge starts on the ruler's own colour.
    painter.fillRect (QRectF (visibleLeft, top, labelWidth + 4.0, stripHeight), background);

    kit::TickStripPainter strip;
    strip.ticks = marks;
    strip.minorFraction = minorFraction;
    strip.direction = kit::TickStripPainter::Direction::up;
    strip.paint (painter, QRectF (visibleLeft, top, visibleRight - visibleLeft, stripHeight));

    const bool everyBeatMajor = step().majorStep == 1.0;
    // Copied to a local so that the lambda captures the value and not the ruler.
    const int blocks = division;
    kit::paintTickLabels (
        painter, marks, [blocks, everyBeatMajor] (const kit::TickMark& tick) { return kit::beatLabel (tick, blocks, everyBeatMajor); },
        labelEmphasis ? QColor (0xAF, 0xB9, 0xBD) : QColor (0x45, 0x50, 0x54), labelWidth, top + stripHeight + labelDrop,
        kit::TickLabelEdge::bottom);
}

void BeatRuler::paintGrid (QPainter& painter, double top, const std::vector<kit::TickMark>& marks) const
{
    kit::TickStripPainter grid;
    grid.ticks = marks;
    // Minor lines get the full height here, unlike the 0.33 of the strip, so only opacity sets
    // them apart from major ones: 0.2 against 0.4.
    grid.minorFraction = 1.0;
    grid.minorColour = gridColour (0.2);
    grid.majorColour = gridColour (0.4);
    grid.dashed = dashed;
    grid.paint (painter, QRectF (visibleLeft, top, visibleRight - visibleLeft, gridHeight));
}

void BeatRuler::paint (QPainter& painter, double top) const
{
    const auto marks = ticks();
    if (gridLines)
        paintGrid (painter, top, marks);
    // With grid lines on, the strip moves down by gridHeight to start where the grid ends; without
    // them it starts at `top` itself. Callers must allow for that difference in height.
    paintStrip (painter, gridLines ? top + gridHeight : top, marks);
}
} // namespace editor
