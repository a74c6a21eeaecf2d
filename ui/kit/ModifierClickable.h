#pragma once

#include <QPointF>
#include <QWidget>

#include <functional>

namespace kit
{
/** Routes the pointer events over its area by the primary modifier (Ctrl), as the keyboard
    state reports it when the event comes: while it is held each event goes to the alternative
    handler when one is given, else to the plain one; without it only the plain handlers run.
    The events are taps and the three stages of a drag (start, move, end), each with the
    position in the widget. GUI thread. */
class ModifierClickable : public QWidget
{
public:
    struct Handlers
    {
        std::function<void (QPointF)> tap;
        std::function<void (QPointF)> dragStart;
        std::function<void (QPointF)> dragMove;
        std::function<void (QPointF)> dragEnd;
    };

    /** How far (px) the pointer moves before a press becomes a drag. */
    static constexpr double dragThreshold = 3.0;

    ModifierClickable (Handlers plain, Handlers alternative, QWidget* parent = nullptr);

    /** The modifier state the routing reads (the keyboard's own unless a test replaces it). */
    void setModifierSource (std::function<Qt::KeyboardModifiers()> source) { modifiers = std::move (source); }

protected:
    void mousePressEvent (QMouseEvent*) override;
    void mouseMoveEvent (QMouseEvent*) override;
    void mouseReleaseEvent (QMouseEvent*) override;

private:
    /** The handler of this kind for the modifier state now; may be empty. */
    const std::function<void (QPointF)>& route (std::function<void (QPointF)> Handlers::* kind) const;

    Handlers plain;
    Handlers alternative;
    std::function<Qt::KeyboardModifiers()> modifiers;
    QPointF pressedAt;
    bool pressed = false;
    bool dragging = false;
};
} // namespace kit
