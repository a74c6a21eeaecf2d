#pragma once

#include <QColor>
#include <QPainterPath>

class QPainter;

namespace kit
{
/** The ground of a tempo marker: its shape filled #455054 and outlined #3C4549 when selected,
    filled #3C4549 and outlined #282D30 otherwise. */
struct TempoMarkerBackground
{
    QPainterPath shape;
    bool selected = false;

    static QColor fillColour (bool selected);
    static QColor outlineColour (bool selected);

    void paint (QPainter& painter) const;
};
} // namespace kit
