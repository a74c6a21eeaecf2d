/*
 * Draws a ruler's tick lines and, separately, its labels from the same kind of tick list. Both
 * round a tick's x down to a whole pixel, which keeps a label at a constant distance from its line
 * at any scroll position.
 */
#include "ui/kit/paint/TickStripPainter.h"

#include "ui/kit/Fonts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kit
{
namespace
{
    constexpr double dashLength = 4.0;
    constexpr double dashPeriod = 8.0;
    constexpr double labelGap = 4.0;

    void line (QPainter& painter, double x, double top, double height, const QColor& colour, bool dashed)
    {
        if (! dashed)
        {
            painter.fillRect (QRectF (x, top, 1.0, height), colour);
            return;
        }
        // The last dash is cut at the line's end: a height of 10 gives dashes from 0 to 4 and from
        // 8 to 10.
        for (double y = 0.0; y < height; y += dashPeriod)
            painter.fillRect (QRectF (x, top + y, 1.0, std::min (dashLength, height - y)), colour);
    }
} // namespace

void TickStripPainter::paint (QPainter& painter, const QRectF& area) const
{
    const double full = height.value_or (area.height());
    if (! (full > 0.0) || ! std::isfinite (full))
        return;
    const double minor = full * minorFraction;
    for (const auto& tick : ticks)
    {
        const double column = std::floor (tick.x);
        // The left edge is rounded down as well, so a tick at 10.4 still shows in an area starting
        // at 10.6, whose first pixel column they share.
        if (! (column >= std::floor (area.left()) && column < area.right()))
            continue;
        if (tick.major)
            line (painter, column, area.top(), full, majorColour, dashed);
        else if (direction == Direction::up)
            line (painter, column, area.top(), minor, minorColour, dashed);
        else
            line (painter, column, area.top() + full - minor, minor, minorColour, dashed);
    }
}
void paintTickLabels (QPainter& painter, std::span<const TickMark> ticks, const std::function<QString (const TickMark&)>& text,
                      const QColor& colour, double width, double edgeY, TickLabelEdge edge)
{
    const QFont font = Fonts::mono (12.0);
    const double height = QFontMetricsF (font).height();
    const double top = edge == TickLabelEdge::top ? edgeY : edgeY - height;
    const auto alignment = Qt::AlignLeft | (edge == TickLabelEdge::top ? Qt::AlignTop : Qt::AlignBottom);
    // Keeps the font and pen set here from leaking into the caller's later drawing.
    painter.save();
    painter.setFont (font);
    painter.setPen (colour);
    for (const auto& tick : ticks)
    {
        const QString label = text (tick);
        if (! label.isEmpty())
            painter.drawText (QRectF (std::floor (tick.x) + labelGap, top, width, height), alignment, label);
    }
    painter.restore();
}
} // namespace kit
