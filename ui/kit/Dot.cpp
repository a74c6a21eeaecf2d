/*
 * Paints an antialiased circle in a fixed-size widget that lets mouse events through to whatever
 * is below.
 */
#include "ui/kit/Dot.h"

#include <QPainter>

#include <cmath>

namespace kit
{
Dot::Dot (double size, QColor colour, QWidget* parent) : QWidget (parent), diameter (size), fill (std::move (colour))
{
    // Rounded up so that a fractional circle is not cut off: 7.5 gives a side of 8.
    const int side = static_cast<int> (std::ceil (size));
    setFixedSize (side, side);
    setAttribute (Qt::WA_TransparentForMouseEvents);
}

void Dot::setColour (const QColor& colour)
{
    fill = colour;
    update();
}

void Dot::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (Qt::NoPen);
    painter.setBrush (fill);
    painter.drawEllipse (QRectF (0, 0, diameter, diameter));
}
} // namespace kit
