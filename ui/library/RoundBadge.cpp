/*
 * Paints an icon in white over a filled circle, on a widget whose size is fixed from the class
 * constants.
 */
#include "ui/library/RoundBadge.h"

#include "ui/kit/Icons.h"

#include <QPainter>

namespace library
{
RoundBadge::RoundBadge (QString iconPath, QWidget* parent) : QWidget (parent), icon (std::move (iconPath))
{
    setFixedSize (side, side);
}

void RoundBadge::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (Qt::NoPen);
    painter.setBrush (fill);
    painter.drawEllipse (QRectF (0, 0, side, side));
    // The margin is the same on all four sides: (60 - 28) / 2 = 16, so the icon covers 16 to 44
    // both ways.
    const QRectF centre ((side - iconSize) / 2.0, (side - iconSize) / 2.0, iconSize, iconSize);
    kit::Icons::paint (painter, centre, icon, Qt::white);
}
} // namespace library
