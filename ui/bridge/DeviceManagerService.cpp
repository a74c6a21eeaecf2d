#include "ui/bridge/DeviceManagerService.h"

namespace bridge
{
std::shared_ptr<DeviceManagerService> DeviceManagerService::instance (AudioEngineBridge&)
{
    static const auto service = std::make_shared<DeviceManagerService>();
    return service;
}
} // namespace bridge
