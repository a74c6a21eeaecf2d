#include "ui/bridge/MusicLibraryService.h"

namespace bridge
{
std::shared_ptr<MusicLibraryService> MusicLibraryService::instance (AudioEngineBridge&)
{
    static const auto service = std::make_shared<MusicLibraryService>();
    return service;
}
} // namespace bridge
