/*
 * Switches the shared frame clock to manual and forwards frame runs and counts to it.
 */
#include "ui/testing/ManualFrameClock.h"

namespace uitest
{
ManualFrameClock::ManualFrameClock() : wasManual (toolkit::FrameClock::shared().isManual())
{
    clock().setManual (true);
}

ManualFrameClock::~ManualFrameClock()
{
    // Restores the mode found at construction, so nested instances must end in reverse order: an
    // inner one leaves the clock manual for the outer.
    clock().setManual (wasManual);
}

void ManualFrameClock::frame()
{
    clock().runFrame();
}

void ManualFrameClock::frames (int count)
{
    for (int i = 0; i < count; ++i)
        frame();
}

int ManualFrameClock::pendingRequests() const
{
    return clock().pendingRequests();
}

int ManualFrameClock::runningTickers() const
{
    return clock().runningTickers();
}

toolkit::FrameClock& ManualFrameClock::clock() const
{
    return toolkit::FrameClock::shared();
}
} // namespace uitest
