#pragma once

#include <QPointF>

namespace kit
{
/** The mouse pointer as a whole: where it is on screen, moving it, hiding and showing it.
    Screen coordinates have their origin at the top left of the main screen. Hide and show are
    sent without waiting for an answer; a platform that cannot do one leaves the pointer as it
    was. GUI thread only. */
class PointerService
{
public:
    virtual ~PointerService() = default;

    virtual QPointF position() const = 0;
    /** Moves the pointer to `screen`. On X11 the move itself produces one motion event; callers
        that warp must drop it. */
    virtual void warpTo (QPointF screen) = 0;
    virtual void hidePointer() = 0;
    virtual void showPointer() = 0;
};
} // namespace kit
