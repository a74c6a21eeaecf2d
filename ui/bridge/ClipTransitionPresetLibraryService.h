#pragma once

#include "ui/bridge/Handle.h"

#include <memory>

namespace bridge
{
class AudioEngineBridge;

/** The engine-side service of the clip transition presets. Created once by the bridge's
    start-up; until the preset views bind the library it hands out no library. GUI thread. */
class ClipTransitionPresetLibraryService
{
public:
    /** The service, created on the first call for the starting bridge; the same one after. */
    static std::shared_ptr<ClipTransitionPresetLibraryService> instance (AudioEngineBridge& bridge);

    /** The engine's preset library (null: not bound yet). */
    Handle<ClipTransitionPresetLibraryHandle> library() const noexcept { return {}; }
};
} // namespace bridge
