#pragma once

#include <memory>

namespace bridge
{
class AudioEngineBridge;

/** The engine's mix generator, as the bridge's start-up requires it: an object without state
    whose creation looks up the generator's eight functions in order and keeps none, so that a
    program lacking one of them does not start. GUI thread. */
class MixGeneratorService
{
public:
    /** The service, created (and its names looked up) on the first call; the same one after.
        Throws EngineSymbolMissing naming the first absent function, keeping nothing. */
    static std::shared_ptr<MixGeneratorService> instance (AudioEngineBridge& bridge);

    MixGeneratorService();
};
} // namespace bridge
