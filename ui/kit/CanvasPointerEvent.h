#pragma once

#include <QPointF>
#include <Qt>

namespace kit
{
/** A pointer event as a `LayerCanvas` element receives it: the position is in the canvas's
    content coordinates, so it already includes the canvas's scroll. */
struct CanvasPointerEvent
{
    enum class Type
    {
        press,
        move,
        release,
        /** The element held the pointer and was rebuilt away: the gesture ends here, with no
            release. The position is the pointer's last one. */
        cancel
    };

    Type type = Type::move;
    QPointF position;
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
};
} // namespace kit
