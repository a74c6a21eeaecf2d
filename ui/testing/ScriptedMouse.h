#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPointF>
#include <QWidget>

#include <functional>

namespace uitest
{
/** Mouse input scripted for one widget: each event goes to the widget at once, at a point in
    its own coordinates (the screen point mapped from it), and then `afterEach` runs (a frame of
    a manual clock, a pass of the event loop), so the next event meets what the last one built.
    GUI thread; the widget outlives the script. */
class ScriptedMouse
{
public:
    explicit ScriptedMouse (std::function<QWidget&()> widget, std::function<void()> afterEach = {})
        : widget (std::move (widget)), afterEach (std::move (afterEach))
    {
    }

    void send (QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = {})
    {
        auto& target = widget();
        QMouseEvent event (type, at, target.mapToGlobal (at), button, held, modifiers);
        QApplication::sendEvent (&target, &event);
        if (afterEach)
            afterEach();
    }

    void press (QPointF at, Qt::MouseButton button = Qt::LeftButton) { send (QEvent::MouseButtonPress, at, button, button); }
    /** A move with the left button held. */
    void moveTo (QPointF at, Qt::KeyboardModifiers modifiers = {}) { send (QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, modifiers); }
    void release (QPointF at, Qt::MouseButton button = Qt::LeftButton) { send (QEvent::MouseButtonRelease, at, button, Qt::NoButton); }
    void click (QPointF at)
    {
        press (at);
        release (at);
    }
    /** A press, a move halfway, a move to the end and the release there. */
    void drag (QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {})
    {
        press (from);
        moveTo ((from + to) / 2, modifiers);
        moveTo (to, modifiers);
        release (to);
    }

private:
    std::function<QWidget&()> widget;
    std::function<void()> afterEach;
};
} // namespace uitest
