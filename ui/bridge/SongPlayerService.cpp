#include "ui/bridge/SongPlayerService.h"

namespace bridge
{
std::shared_ptr<SongPlayerService> SongPlayerService::instance (AudioEngineBridge&)
{
    static const auto service = std::make_shared<SongPlayerService>();
    return service;
}
} // namespace bridge
