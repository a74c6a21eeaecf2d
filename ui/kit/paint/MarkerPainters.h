#pragma once

#include "ui/kit/paint/ShapePainters.h"

#include <QColor>
#include <QRectF>

#include <cstddef>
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
/** One parameter's marker: a 16 × 16 box with corners of 2 holding the shape (6 × 6, a triangle
    8 × 7) centred and filled in `colour`. The box is the colour at 33 % while selected or
    hovered, at 10 % while active (its parameter has automation), else clear; a selected one has
    a 1 px #E3E8EA border. */
struct ParameterMarker
{
    static constexpr double size = 16.0;
    static constexpr double cornerRadius = 2.0;
    static constexpr double highlightOpacity = 0.33;
    static constexpr double activeOpacity = 0.10;

    QColor colour;
    ShapeKind shape = ShapeKind::circle;
    bool active = false;
    bool hovered = false;
    bool selected = false;
};

/** Draws `marker` in the 16 × 16 box at `box`'s top-left corner. */
void paintParameterMarker (QPainter& painter, const QRectF& box, const ParameterMarker& marker);

/** One dot of a short transition's summary: its parameter's colour and whether it is the edited
    one (a 1 px white border). */
struct SummaryDot
{
    QColor colour;
    bool edited = false;
};

/** The dots from the left of `rect`, one 6 × 6 circle each in its slot of `pitch` px, centred in
    the slot and in the height. */
void paintDotSummary (QPainter& painter, const QRectF& rect, std::span<const SummaryDot> dots, double pitch);

/** How much of a row of equal items fits a width: the leading `shown` items and whether the
    overflow icon follows them. */
struct MarkerRowFit
{
    static constexpr double iconRoom = 48.0;

    std::size_t shown = 0;
    bool icon = false;

    /** `count` items of `itemWidth` in `width`: items are dropped from the end until they fit;
        the icon (when the row has one) follows when more than 48 px are left free. */
    static MarkerRowFit of (std::size_t count, double itemWidth, double width, bool hasIcon);

    friend bool operator== (const MarkerRowFit&, const MarkerRowFit&) = default;
};
} // namespace kit
