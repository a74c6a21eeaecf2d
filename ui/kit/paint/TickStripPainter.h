#pragma once

#include "ui/kit/paint/TickMark.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <span>

class QPainter;

namespace kit
{
/** Draws a ruler's ticks as 1 px lines, each in the pixel column that holds its x: a major tick
    spans the height, a minor one `minorFraction` of it, hanging from the top edge when the strip
    points up and standing on the bottom edge when it points down. Lines are solid, or dashed as
    4 px on every 8 px from the top. Only ticks inside the painted area are drawn. GUI thread. */
struct TickStripPainter
{
    enum class Direction
    {
        up,
        down
    };

    std::span<const TickMark> ticks;
    double minorFraction = 0.33;
    /** The lines' height; none: the painted area's. */
    std::optional<double> height;
    QColor minorColour { 0x3C, 0x45, 0x49 };
    QColor majorColour { 0x45, 0x50, 0x54 };
    bool dashed = false;
    Direction direction = Direction::up;

    /** Paints the ticks whose x lies within `area`'s width, from `area`'s top. */
    void paint (QPainter& painter, const QRectF& area) const;
};

/** Where a ruler's labels stand against the line `edgeY`: hanging from it (their top edge on
    it) or standing on it (their bottom edge on it). */
enum class TickLabelEdge
{
    top,
    bottom
};

/** Draws each tick's label (empty ones are skipped) in Roboto Mono 12 in `colour`, in a box
    `width` wide whose left edge lies 4 px right of the tick. GUI thread. */
void paintTickLabels (QPainter& painter, std::span<const TickMark> ticks, const std::function<QString (const TickMark&)>& text,
                      const QColor& colour, double width, double edgeY, TickLabelEdge edge);
} // namespace kit
