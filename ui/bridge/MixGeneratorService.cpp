#include "ui/bridge/MixGeneratorService.h"

#include "ui/bridge/Bound.h"

namespace bridge
{
MixGeneratorService::MixGeneratorService()
{
    // Looked up for their presence only: no view calls the generator yet.
    MIXWELL_REQUIRE (mixGenerator_assignProject);
    MIXWELL_REQUIRE (mixGenerator_latestMix);
    MIXWELL_REQUIRE (mixGenerator_playlist);
    MIXWELL_REQUIRE (mixGenerator_structure);
    MIXWELL_REQUIRE (mixGenerator_changePlaylist);
    MIXWELL_REQUIRE (mixGenerator_changeStructure);
    MIXWELL_REQUIRE (mixGenerator_registerChangeClosure);
    MIXWELL_REQUIRE (mixGenerator_unregisterChangeClosure);
}

std::shared_ptr<MixGeneratorService> MixGeneratorService::instance (AudioEngineBridge& bridge)
{
    // One service per bridge; the program has one bridge, tests start several in turn.
    static std::shared_ptr<MixGeneratorService> service;
    static const AudioEngineBridge* serviceBridge = nullptr;
    if (service == nullptr || serviceBridge != &bridge)
    {
        service = std::make_shared<MixGeneratorService>();
        serviceBridge = &bridge;
    }
    return service;
}
} // namespace bridge
