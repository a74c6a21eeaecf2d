#pragma once

#include "toolkit/PluginRegistry.h"

/** The pointer-lock facility on the "pointer_lock" channel: "hidePointer" hides the mouse
    pointer and "showPointer" shows it again, through the engine's `hideCursor` and
    `unhideCursor`, behind which the host keeps Qt's blank override cursor. Hides are counted,
    so each needs one show, and a show without a hide changes nothing. Both answer success with
    no value; any other method is not implemented. Main thread. */
class PointerLockPlugin : public toolkit::Plugin
{
public:
    static constexpr const char* channelName = "pointer_lock";

    /** Makes the channel on the registrar's messenger and one plug-in as its handler. */
    static void registerWithRegistrar (toolkit::PluginRegistrar& registrar);

    void handle (const toolkit::MethodCall& call, toolkit::MethodResult& result);
};
