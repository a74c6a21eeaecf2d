#pragma once

#include "ui/kit/CanvasElement.h"

#include <QSizeF>
#include <QString>

#include <string>

class QPainter;

namespace kit
{
/** Whole seconds as "mm:ss": the minutes (seconds ÷ 60, rounded down) and the remaining
    seconds, each of at least two digits (185 reads "03:05"). A negative count or one that is
    not a number reads "00:00". Any thread. */
QString minutesSecondsText (double wholeSeconds);

/** A time in a badge: `minutesSecondsText` of the rounded seconds in Roboto 14 (weight 500),
    #3C4549, on #E3E8EA with corner radius 4, 20 px high, padded 8 px left and right and 1 px at
    the bottom. */
struct TimeBadge
{
    double seconds = 0.0;

    static constexpr double height = 20.0;

    QString text() const;
    /** The badge's size for its text. */
    QSizeF size() const;
    void paint (QPainter& painter, const QRectF& rect) const;
    /** A see-through element of the badge's size with its top left at `topLeft`. */
    CanvasElement element (std::string key, QPointF topLeft) const;
};
} // namespace kit
