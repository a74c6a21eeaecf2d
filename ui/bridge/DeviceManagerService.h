#pragma once

#include <memory>

namespace bridge
{
class AudioEngineBridge;

/** The engine-side service of the audio devices of the engine: the list, the current one and its changes. Created once by the bridge's start-up; it holds nothing
    yet: its bindings and state come with the views that use them. GUI thread. */
class DeviceManagerService
{
public:
    /** The service, created on the first call for the starting bridge; the same one after. */
    static std::shared_ptr<DeviceManagerService> instance (AudioEngineBridge& bridge);
};
} // namespace bridge
