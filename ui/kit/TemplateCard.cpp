/*
 * Draws a title above a centred box and reports left-button releases inside that box. titleHeight
 * and boxRect give the one layout that size hint, painting and hit test share, so a change there
 * moves all three together.
 */
#include "ui/kit/TemplateCard.h"

#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"
#include "ui/kit/paint/FramePainters.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace kit
{
namespace
{
    QFont titleFont()
    {
        return Fonts::flex (18.0, 350, 90);
    }
} // namespace

TemplateCard::TemplateCard (QString titleText, QString picturePath, bool isSelected, std::function<void()> tapped, QWidget* parent)
    : QWidget (parent), title (std::move (titleText)), picture (std::move (picturePath)), selected (isSelected), onTap (std::move (tapped))
{
    setCursor (Qt::PointingHandCursor);
}

void TemplateCard::setSelected (bool isSelected)
{
    if (selected == isSelected)
        return;
    selected = isSelected;
    update();
}

void TemplateCard::setBoxSize (QSize size)
{
    box = size;
    updateGeometry();
    update();
}

// The font's height rounded up to whole pixels plus padding above and below; it is also the y at
// which the box starts.
int TemplateCard::titleHeight() const
{
    return static_cast<int> (std::ceil (QFontMetricsF (titleFont()).height())) + 2 * titlePadding;
}

QRect TemplateCard::boxRect() const
{
    // A card 119 wide with a 99 wide box puts the box at x = 10.
    return { (width() - box.width()) / 2, titleHeight(), box.width(), box.height() };
}

QSize TemplateCard::sizeHint() const
{
    const double titleWidth = QFontMetricsF (titleFont()).horizontalAdvance (title) + 2 * titlePadding;
    return { std::max (box.width(), static_cast<int> (std::ceil (titleWidth))), titleHeight() + box.height() };
}

void TemplateCard::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    // Applies to everything drawn after it: title, box, picture and border.
    painter.setOpacity (selected ? 1.0 : 0.5);
    painter.setFont (titleFont());
    painter.setPen (QColor (0xE3, 0xE8, 0xEA));
    painter.drawText (QRectF (0.0, 0.0, width(), titleHeight()).adjusted (titlePadding, titlePadding, -titlePadding, -titlePadding),
                      Qt::AlignCenter, title);
    const QRectF frame (boxRect());
    // The shadow goes first so that the box's fill covers its inner part.
    if (selected)
        paintShadowPanel (painter, frame, 4.0, 3.0, 0.0, false);
    painter.setPen (Qt::NoPen);
    painter.setBrush (QColor (0x17, 0x1A, 0x1C));
    painter.drawRoundedRect (frame, 4.0, 4.0);
    if (! picture.isEmpty())
        Icons::paint (painter, frame.adjusted (8.0, 8.0, -8.0, -8.0), picture, QColor (0xCA, 0xD4, 0xD7));
    painter.setPen (QPen (QColor (0xAF, 0xB9, 0xBD), 0.5));
    painter.setBrush (Qt::NoBrush);
    // Moving in by half the 0.5 pen width keeps the whole border inside the box.
    painter.drawRoundedRect (frame.adjusted (0.25, 0.25, -0.25, -0.25), 4.0, 4.0);
}

// A release over the title, or with another button, does nothing.
void TemplateCard::mouseReleaseEvent (QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && boxRect().contains (event->position().toPoint()) && onTap)
        onTap();
}
} // namespace kit
