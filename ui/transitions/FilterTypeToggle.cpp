/*
 * Draws a two-state switch for a choice parameter and flips it on a left click. The choice is read
 * from the engine both when painting and when clicked, so there is no copy to fall out of step. A
 * change made elsewhere shows at the next repaint, which refresh asks for.
 */
#include "ui/transitions/FilterTypeToggle.h"

#include "ui/bridge/Bound.h"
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
    constexpr double padding = 2.0;
    constexpr double iconSide = 24.0;
    constexpr double iconGap = 4.0;
} // namespace

FilterTypeToggle::FilterTypeToggle (ParameterHandle choice, QWidget* parent) : HoverWidget (parent), choice (choice)
{
    // During construction this virtual call reaches this class's own sizeHint, so an override in a
    // subclass would not set the size.
    setFixedSize (sizeHint());
    setCursor (Qt::PointingHandCursor);
}

bool FilterTypeToggle::isLowpass() const
{
    return MIXWELL_ENGINE (effectParameter_currentValueAsChoice) (choice) == 0;
}

void FilterTypeToggle::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect (QRectF (rect()), 4.0, 4.0);
    painter.fillPath (shape, QColor (0x17, 0x1A, 0x1C, 128));

    const bool lowpass = isLowpass();
    QColor other (0xE3, 0xE8, 0xEA);
    other.setAlphaF (hovered() ? 0.66 : 0.33);
    const QColor current (0xE3, 0xE8, 0xEA);
    // At a width of 60 this is (60 - 48 - 4) / 2 = 4: the icons start at 4 and 32.
    const double left = (width() - 2.0 * iconSide - iconGap) / 2.0;
    kit::Icons::paint (painter, QRectF (left, padding, iconSide, iconSide), QStringLiteral ("assets/icons/filter_lp.svg"),
                       lowpass ? current : other);
    kit::Icons::paint (painter, QRectF (left + iconSide + iconGap, padding, iconSide, iconSide), QStringLiteral ("assets/icons/filter_hp.svg"),
                       lowpass ? other : current);
    const kit::TextPainter text (kit::Fonts::mono (12.0, 500), 1.1, QColor (0xAF, 0xB9, 0xBD));
    text.paint (painter, QRectF (0.0, padding + iconSide, width(), height() - iconSide - 2.0 * padding), typeText(), Qt::AlignHCenter);
}

void FilterTypeToggle::mouseReleaseEvent (QMouseEvent* event)
{
    // The flip happens on release and only inside the bounds, so a press can be abandoned by
    // dragging off the toggle.
    if (event->button() != Qt::LeftButton || ! rect().contains (event->position().toPoint()))
        return HoverWidget::mouseReleaseEvent (event);
    MIXWELL_ENGINE (effectParameter_changeCurrentValueAsChoice) (choice, isLowpass() ? 1 : 0);
    update();
}
} // namespace transitions
