#pragma once

#include <QPoint>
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
    /** The same point on screen (for menus opened at the pointer); null when unknown. */
    QPointF globalPosition;
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
};

/** A wheel event at a canvas element. Without a phase (`Qt::NoScrollPhase`) it is a mouse
    wheel; with one it is a step of a trackpad gesture (begin, update, end). */
struct CanvasWheelEvent
{
    QPointF position;
    QPointF globalPosition;
    /** In eighths of a degree: one notch of a common wheel is 120. */
    QPoint angleDelta;
    /** In pixels, from devices that report them (trackpads); null otherwise. */
    QPoint pixelDelta;
    Qt::ScrollPhase phase = Qt::NoScrollPhase;
    Qt::KeyboardModifiers modifiers;
};
} // namespace kit
