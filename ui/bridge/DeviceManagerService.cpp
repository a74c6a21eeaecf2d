#include "ui/bridge/DeviceManagerService.h"

#include <cstdio>

namespace bridge
{
namespace
{
    // The service the engine reports to: the one made last, while it lives.
    DeviceManagerService* reportingService = nullptr;

    extern "C" {
    static void deviceSetupChanged (void)
    {
        if (reportingService == nullptr)
        {
            std::fprintf (stderr, "Mixwell: device update callback without a DeviceManagerService\n");
            std::fflush (stderr);
            return;
        }
        reportingService->devicesChanged.notify();
    }
    }
} // namespace

std::shared_ptr<DeviceManagerService> DeviceManagerService::instance (AudioEngineBridge& bridge)
{
    // One service per bridge; the program has one bridge, tests start several in turn.
    static std::shared_ptr<DeviceManagerService> service;
    static const AudioEngineBridge* serviceBridge = nullptr;
    if (service == nullptr || serviceBridge != &bridge)
    {
        service = std::make_shared<DeviceManagerService>();
        serviceBridge = &bridge;
    }
    return service;
}

DeviceManagerService::DeviceManagerService()
{
    assignUpdateCallback.require();
    reportingService = this;
    assignUpdateCallback (&deviceSetupChanged);
}

DeviceManagerService::~DeviceManagerService()
{
    if (reportingService == this)
        reportingService = nullptr;
}
} // namespace bridge
