#include "ui/bridge/MixPlayerModel.h"

namespace bridge
{
std::shared_ptr<MixPlayerModel> MixPlayerModel::instance (AudioEngineBridge&)
{
    static const auto service = std::make_shared<MixPlayerModel>();
    return service;
}
} // namespace bridge
