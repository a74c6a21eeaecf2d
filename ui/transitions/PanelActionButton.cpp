/*
 * Paints a rounded button with a mark and a label, and runs its action on the press or on the
 * release, as `actsOn` says. A left press sets `pressed`; the release clears it and, in click
 * mode, acts only if the pointer is inside the widget. Other buttons go to HoverWidget, whose
 * hover state picks the colours at paint time.
 */
#include "ui/transitions/PanelActionButton.h"

#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"
#include "ui/kit/TextPainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace transitions
{
namespace
{
    const QColor background { 0x17, 0x1A, 0x1C };
    const QColor idleColour { 0x66, 0x75, 0x79 };
    const QColor hoverColour { 0xCA, 0xD4, 0xD7 };

    kit::TextPainter labelPainter (const QColor& colour)
    {
        // RobotoFlex 14 at weight 250 and width 90: the 400 instance is all Qt can show.
        return kit::TextPainter (kit::Fonts::flex (14.0, 400, 90), 1.05, colour);
    }
} // namespace

PanelActionButton::PanelActionButton (QString label, QString markIcon, ActsOn actsOn, std::function<void (QPoint)> action,
                                      QWidget* parent)
    : HoverWidget (parent), text (std::move (label)), mark (std::move (markIcon)), actsOn (actsOn), action (std::move (action))
{
    setMinimumHeight (boxHeight);
    setCursor (Qt::PointingHandCursor);
}

QRectF PanelActionButton::boxRect() const
{
    // A taller widget centres the box: 10 px of extra height put it 5 px down. Clicks are tested
    // against the whole widget, not this box.
    return { 0.0, (height() - boxHeight) / 2.0, static_cast<double> (width()), static_cast<double> (boxHeight) };
}

QColor PanelActionButton::labelColour() const
{
    return hovered() ? hoverColour : idleColour;
}

void PanelActionButton::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    const QRectF box = boxRect();
    QPainterPath shape;
    // Half a pixel of inset keeps the 1 px outline inside the box and on whole pixels.
    shape.addRoundedRect (box.adjusted (0.5, 0.5, -0.5, -0.5), 4.0, 4.0);
    painter.fillPath (shape, background);
    painter.setPen (QPen (QColor (0, 0, 0, hovered() ? 89 : 64), 1.0));
    painter.drawPath (shape);

    const QColor colour = labelColour();
    const QRectF markArea (box.left() + 8.0, box.center().y() - markSide / 2.0, markSide, markSide);
    kit::Icons::paint (painter, markArea.adjusted (6.0, 6.0, -6.0, -6.0), mark, colour);
    // The text starts 6 px after the mark and ends 2 px before the box does; a box too narrow for
    // it gives width 0, not a negative one.
    const QRectF textArea (markArea.right() + 6.0, box.top(), std::max (0.0, box.right() - markArea.right() - 8.0), box.height());
    labelPainter (colour).paint (painter, textArea, text, Qt::AlignLeft);
}

void PanelActionButton::mousePressEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return HoverWidget::mousePressEvent (event);
    pressed = true;
    event->accept();
    if (actsOn == ActsOn::press && action)
        action (event->globalPosition().toPoint());
}

void PanelActionButton::mouseReleaseEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return HoverWidget::mouseReleaseEvent (event);
    // The flag is cleared before the action runs, and a release without a press before it does
    // nothing.
    const bool wasPressed = std::exchange (pressed, false);
    event->accept();
    if (actsOn == ActsOn::click && wasPressed && rect().contains (event->position().toPoint()) && action)
        action (event->globalPosition().toPoint());
}
} // namespace transitions
