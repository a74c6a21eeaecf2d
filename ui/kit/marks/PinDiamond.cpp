/*
 * Paints a rounded square turned into a diamond, its fill chosen by the selection state, and
 * offers it as a canvas element holding a copy of that state.
 */
#include "ui/kit/marks/PinDiamond.h"

#include <QPainter>
#include <QPen>

namespace kit
{
void PinDiamond::paint (QPainter& painter, const QRectF& square) const
{
    const QColor fill = state == ItemSelectionState::explicitly ? SelectionStyle::of (ItemSelectionState::explicitly).accent
                                                                 : QColor (0x66, 0x75, 0x79);
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    // The transforms apply to the drawing in reverse order: scale, turn, then move to the centre.
    // The 22 px side becomes 17.6, about 24.9 corner to corner before rounding, and the outline
    // thins to 0.8 px.
    painter.translate (square.center());
    painter.rotate (-45.0);
    painter.scale (0.8, 0.8);
    painter.setPen (QPen (QColor (0x17, 0x1A, 0x1C), 1.0));
    painter.setBrush (fill);
    painter.drawRoundedRect (QRectF (-side / 2.0, -side / 2.0, side, side), 4.0, 4.0);
    painter.restore();
}

CanvasElement PinDiamond::element (std::string key, QRectF square) const
{
    CanvasElement pin;
    pin.key = std::move (key);
    pin.rect = square;
    pin.paint = [look = *this] (QPainter& painter, const CanvasElement& self) { look.paint (painter, self.rect); };
    return pin;
}
} // namespace kit
