/*
 * Keeps a copy of one effect's bypass state to draw from and to toggle against. Construction and
 * each accepted click end in rebuild, which reads the state back from the engine, so a change made
 * elsewhere shows only once a caller runs rebuild.
 */
#include "ui/transitions/EffectBypassButton.h"

#include "ui/bridge/Bound.h"
#include "ui/kit/Icons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace transitions
{
namespace
{
    // Centred in the 28 px box this spans (-2, 4) to (30, 24), so 2 px on the left and on the
    // right lie outside the widget.
    constexpr QSizeF iconSize { 32.0, 20.0 };
} // namespace

EffectBypassButton::EffectBypassButton (bridge::Handle<TransitionEffectHandle> bypassedEffect, QWidget* parent)
    : HoverWidget (parent), effect (bypassedEffect)
{
    setFixedSize (side, side);
    setCursor (Qt::ArrowCursor);
    rebuild();
}

void EffectBypassButton::rebuild()
{
    bypassed = MIXWELL_ENGINE (transitionEffect_isBypassed) (effect);
    setToolTip (bypassed ? QStringLiteral ("Activate effect") : QStringLiteral ("Bypass effect"));
    update();
}

void EffectBypassButton::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    const QRectF box = rect();
    if (hovered())
    {
        QPainterPath shape;
        shape.addRoundedRect (box, 4.0, 4.0);
        painter.fillPath (shape, QColor (0, 0, 0, 38));
    }
    // The icon is wider than the box: it is centred on it and may overhang.
    const QRectF area (box.center() - QPointF (iconSize.width() / 2.0, iconSize.height() / 2.0), iconSize);
    if (bypassed)
        kit::Icons::paintOwnColours (painter, area, QStringLiteral ("assets/icons/bypass_on.svg"));
    else
        kit::Icons::paint (painter, area, QStringLiteral ("assets/icons/bypass_off.svg"), QColor (0xCA, 0xD4, 0xD7));
}

void EffectBypassButton::mouseReleaseEvent (QMouseEvent* event)
{
    // A press dragged off the box and released there changes nothing.
    if (event->button() != Qt::LeftButton || ! rect().contains (event->position().toPoint()))
        return;
    MIXWELL_ENGINE (transitionEffect_setBypass) (effect, ! bypassed);
    // Shows what the engine now holds instead of assuming that the toggle took effect.
    rebuild();
}
} // namespace transitions
