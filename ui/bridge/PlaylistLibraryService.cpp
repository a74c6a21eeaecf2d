#include "ui/bridge/PlaylistLibraryService.h"

namespace bridge
{
std::shared_ptr<PlaylistLibraryService> PlaylistLibraryService::instance (AudioEngineBridge&)
{
    static const auto service = std::make_shared<PlaylistLibraryService>();
    return service;
}
} // namespace bridge
