#pragma once

#include <QColor>
#include <QRectF>

#include <span>

class QPainter;

namespace kit
{
// Markers, bars and small guides. GUI thread; each draws into the rectangle it is given.

/** A filled triangle from the bottom-left corner to (width ÷ 2, height − tip) to the bottom-right
    corner, and a 1 px line down the centre. */
void paintPositionMarker (QPainter& painter, const QRectF& rect, double tip, const QColor& colour);

/** A triangle 7 wide and 6 high pointing down from the top edge and one pointing up from the
    bottom edge at x (each when enabled). */
void paintPlayheadMarks (QPainter& painter, const QRectF& rect, double x, bool top, bool bottom, const QColor& colour);

/** A pentagon (−4, 0), (−4, 10), (0, 14), (4, 10), (4, 0) about x filled #E3E8EA, and a 1 px line
    of the same colour from its tip to the bottom. */
void paintPinMarker (QPainter& painter, const QRectF& rect, double x);

/** The rectangle in its colour and, when shown, a centre line of `lineWidth` with round caps from
    5 % of the height to 1.5 px above the bottom, in 70 % white when highlighted. */
void paintCentredColumn (QPainter& painter, const QRectF& rect, const QColor& fill, bool showLine, double lineWidth,
                         const QColor& lineColour, bool highlighted);

/** A 1 px line at x = 0 in the divider's colour beside one at x = 0.5 in #282D30. */
void paintDivider (QPainter& painter, const QRectF& rect, const QColor& colour);

/** The rectangle and its diagonals stroked 2 px in #455A64. */
void paintEmptyPicture (QPainter& painter, const QRectF& rect);

/** For each guide x a 1 px vertical line, solid or dashed (4 on, 4 off). */
void paintGuideLines (QPainter& painter, const QRectF& rect, std::span<const double> guides, bool dashed, const QColor& colour);

/** Ten ticks at x = i × width ÷ 9, each broken by a gap of `gap` px at the middle; the first
    and last in `endColour`. */
void paintTickMarks (QPainter& painter, const QRectF& rect, double gap, const QColor& colour, const QColor& endColour);

/** A 16 px high rounded track (radius 2) across the middle and a 1 px centre line. */
void paintSliderTrack (QPainter& painter, const QRectF& rect, const QColor& track, const QColor& centreLine);
} // namespace kit
