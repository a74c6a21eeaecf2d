/*
 * Tells taps from drags and sends each to the plain or the Ctrl handlers. A press only records its
 * position; movement past the threshold makes it a drag, and the release ends whichever it became.
 */
#include "ui/kit/ModifierClickable.h"

#include <QGuiApplication>
#include <QLineF>
#include <QMouseEvent>

namespace kit
{
ModifierClickable::ModifierClickable (Handlers plainHandlers, Handlers alternativeHandlers, QWidget* parent)
    : QWidget (parent), plain (std::move (plainHandlers)), alternative (std::move (alternativeHandlers)),
      modifiers ([] { return QGuiApplication::queryKeyboardModifiers(); })
{
}

// Asked anew for each event, so pressing Ctrl in mid-drag can send the start to the plain handler
// and later moves to the alternative.
const std::function<void (QPointF)>& ModifierClickable::route (std::function<void (QPointF)> Handlers::* kind) const
{
    if (modifiers().testFlag (Qt::ControlModifier) && alternative.*kind)
        return alternative.*kind;
    return plain.*kind;
}

void ModifierClickable::mousePressEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressed = true;
    dragging = false;
    pressedAt = event->position();
}

void ModifierClickable::mouseMoveEvent (QMouseEvent* event)
{
    if (! pressed)
        return;
    // Pressed at (10, 10), a move to (12, 12) is about 2.8 px and remains a tap; (13, 10) is 3 px
    // and starts a drag.
    if (! dragging && QLineF (pressedAt, event->position()).length() >= dragThreshold)
    {
        dragging = true;
        if (const auto& start = route (&Handlers::dragStart))
            start (pressedAt);
    }
    if (dragging)
        if (const auto& move = route (&Handlers::dragMove))
            move (event->position());
}

void ModifierClickable::mouseReleaseEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || ! std::exchange (pressed, false))
        return;
    const auto& handler = route (dragging ? &Handlers::dragEnd : &Handlers::tap);
    // Cleared after choosing the handler but before running it.
    dragging = false;
    if (handler)
        handler (event->position());
}
} // namespace kit
