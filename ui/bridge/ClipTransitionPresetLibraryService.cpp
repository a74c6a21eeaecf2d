#include "ui/bridge/ClipTransitionPresetLibraryService.h"

namespace bridge
{
std::shared_ptr<ClipTransitionPresetLibraryService> ClipTransitionPresetLibraryService::instance (AudioEngineBridge&)
{
    static const auto service = std::make_shared<ClipTransitionPresetLibraryService>();
    return service;
}
} // namespace bridge
