#pragma once

#include "ui/bridge/Bound.h"
#include "ui/kit/Notifier.h"

#include <memory>

namespace bridge
{
class AudioEngineBridge;

/** How the UI learns that the engine's audio device setup changed (a device plugged in or
    removed, another rate): `devicesChanged`, told at each of the engine's reports. The device
    queries themselves are the settings views' own lazy bindings.

    The engine's callback is an entry point with C linkage that reaches the service made last;
    with none alive it logs "Mixwell: device update callback without a DeviceManagerService"
    and does nothing. The engine keeps one device listener, never cleared by the UI.

    GUI thread only. */
class DeviceManagerService
{
public:
    /** The service, created on the first call for the starting bridge; the same one after.
        Throws EngineSymbolMissing when `deviceManager_assignUpdateCallback` is absent. */
    static std::shared_ptr<DeviceManagerService> instance (AudioEngineBridge& bridge);

    /** Binds `deviceManager_assignUpdateCallback` and assigns the entry point. */
    DeviceManagerService();
    ~DeviceManagerService();
    DeviceManagerService (const DeviceManagerService&) = delete;
    DeviceManagerService& operator= (const DeviceManagerService&) = delete;

    /** Told once per report of the engine; listeners read the device state anew. */
    kit::Notifier devicesChanged;

    Bound<decltype (&::deviceManager_assignUpdateCallback)> assignUpdateCallback =
        MIXWELL_BINDING (deviceManager_assignUpdateCallback);
};
} // namespace bridge
