#pragma once

#include "ui/kit/CanvasElement.h"

#include <QSizeF>
#include <QString>

#include <string>

class QPainter;

namespace kit
{
/** A time in a badge: `clockText` of `minutesSeconds` of the rounded seconds in Roboto 14 (weight 500),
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
