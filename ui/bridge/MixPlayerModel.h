#pragma once

#include <memory>

namespace bridge
{
class AudioEngineBridge;

/** The engine-side service of the mix player's observed state for the views: levels and change notifiers. Created once by the bridge's start-up; it holds nothing
    yet: its bindings and state come with the views that use them. GUI thread. */
class MixPlayerModel
{
public:
    /** The service, created on the first call for the starting bridge; the same one after. */
    static std::shared_ptr<MixPlayerModel> instance (AudioEngineBridge& bridge);
};
} // namespace bridge
