/*
 * Paints a path with a fill and a thin outline, both picked by the selected flag; the selected
 * outline has the same colour as the unselected fill.
 */
#include "ui/kit/TempoMarkerBackground.h"

#include <QPainter>
#include <QPen>

namespace kit
{
QColor TempoMarkerBackground::fillColour (bool selected)
{
    return selected ? QColor (0x45, 0x50, 0x54) : QColor (0x3C, 0x45, 0x49);
}

QColor TempoMarkerBackground::outlineColour (bool selected)
{
    return selected ? QColor (0x3C, 0x45, 0x49) : QColor (0x28, 0x2D, 0x30);
}

void TempoMarkerBackground::paint (QPainter& painter) const
{
    // Puts the caller's pen, brush and render hints back at the restore.
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (QPen (outlineColour (selected), 1.0));
    painter.setBrush (fillColour (selected));
    painter.drawPath (shape);
    painter.restore();
}
} // namespace kit
