/*
 * Moves the keyboard focus later, from callbacks that may run after the widgets involved are gone.
 * Both functions therefore capture QPointers, which turn null on destruction, and check them when
 * the callback runs.
 */
#include "ui/kit/FocusMoves.h"

#include <QPointer>
#include <QWidget>

#include <utility>

namespace kit
{
Listening focusOnNotice (Notifier& model, QWidget& widget, std::function<bool()> shouldFocus)
{
    return model.listen ([target = QPointer<QWidget> (&widget), shouldFocus = std::move (shouldFocus)] {
        // An empty shouldFocus counts as consent at each notice.
        if (target != nullptr && (! shouldFocus || shouldFocus()))
            target->setFocus (Qt::OtherFocusReason);
    });
}

void focusAfterFirstFrame (QWidget& own, QWidget* target, toolkit::FrameClock& clock)
{
    // hadTarget is kept apart from the pointer because a target destroyed before the frame also
    // reads as null; in that case the focus stays where it is instead of going to the next widget.
    clock.requestFrame (toolkit::FrameClock::nextKey(), [self = QPointer<QWidget> (&own), wanted = QPointer<QWidget> (target), hadTarget = target != nullptr] {
        if (self == nullptr)
            return;
        if (hadTarget)
        {
            if (wanted != nullptr)
                wanted->setFocus (Qt::OtherFocusReason);
            return;
        }
        // The focus chain is a ring, so coming back to self means no widget qualified.
        for (auto* next = self->nextInFocusChain(); next != nullptr && next != self; next = next->nextInFocusChain())
            if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus))
            {
                next->setFocus (Qt::TabFocusReason);
                return;
            }
        self->setFocus (Qt::OtherFocusReason);
    });
}
} // namespace kit
