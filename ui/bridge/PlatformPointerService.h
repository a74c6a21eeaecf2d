#pragma once

#include "ui/bridge/Bound.h"
#include "ui/kit/PointerService.h"

#include <QString>

namespace toolkit
{
class BinaryMessenger;
}

namespace bridge
{
/** The program's mouse pointer: read and moved through the engine's `getMousePosition` and
    `setMousePosition` (which the host implements over Qt's cursor), hidden and shown by
    "hidePointer" and "showPointer" calls on the "pointer_lock" channel, sent without waiting
    for their answer. Positions are global screen coordinates, origin at the top left of the
    main screen, as Qt's global positions are.

    Only X11 can move the pointer (Qt's "xcb" platform, Xvfb included) and the "offscreen"
    platform of the tests, where the calls reach the fake engine. On every other platform
    (Wayland) the pointer is never moved, hidden or shown: a drag that would warp it leaves it
    visible where the hand puts it. The position is read everywhere.

    GUI thread only. */
class PlatformPointerService final : public kit::PointerService
{
public:
    static constexpr const char* channelName = "pointer_lock";

    /** Whether the named Qt platform lets the program move and hide the pointer. */
    static bool canWarp (const QString& platformName);

    /** Binds both engine functions now (throws EngineSymbolMissing when one is absent) and
        decides by `platformName` whether to warp; `messenger` must outlive the service. */
    explicit PlatformPointerService (toolkit::BinaryMessenger& messenger);
    PlatformPointerService (toolkit::BinaryMessenger& messenger, const QString& platformName);

    QPointF position() const override;
    /** A point that is not finite is not sent: the pointer stays where it is. */
    void warpTo (QPointF screen) override;
    void hidePointer() override;
    void showPointer() override;

    bool warps() const noexcept { return warping; }

private:
    void send (const char* method);

    toolkit::BinaryMessenger& messenger;
    bool warping;
    mutable Bound<decltype (&::getMousePosition)> readPosition = MIXWELL_BINDING (getMousePosition);
    Bound<decltype (&::setMousePosition)> movePosition = MIXWELL_BINDING (setMousePosition);
};
} // namespace bridge
