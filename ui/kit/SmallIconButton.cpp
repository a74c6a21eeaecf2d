#include "ui/kit/SmallIconButton.h"

#include "ui/kit/Icons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kit
{
SmallIconButton::SmallIconButton (QString iconPath, QString toolTip, bool isActive, std::function<void()> tap, QWidget* parent)
    : HoverWidget (parent), icon (std::move (iconPath)), active (isActive), onTap (std::move (tap))
{
    setToolTip (toolTip);
    setCursor (Qt::ArrowCursor);
    setFixedSize (side, side);
}

void SmallIconButton::setActive (bool isActive)
{
    if (isActive == active)
        return;
    active = isActive;
    update();
}

void SmallIconButton::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    const QRectF box = rect();
    if (hovered())
    {
        QPainterPath shape;
        shape.addRoundedRect (box, 2.0, 2.0);
        painter.fillPath (shape, QColor (255, 255, 255, 26));
    }
    const QColor tint = hovered() || active ? QColor (0xE3, 0xE8, 0xEA) : QColor (0x7C, 0x89, 0x8E);
    const QRectF iconArea (box.center().x() - iconSide / 2.0, box.center().y() - iconSide / 2.0, iconSide, iconSide);
    Icons::paint (painter, iconArea, icon, tint);
}

void SmallIconButton::mouseReleaseEvent (QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains (event->position().toPoint()) && onTap)
        onTap();
}
} // namespace kit
