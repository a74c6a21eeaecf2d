#pragma once

#include "engine/system/AudioEngine.h"

#include <memory>

namespace kelvo::capi
{
/** The one engine of the process, or nullptr. Read and written on the message thread only;
    cleared before the engine it held is destroyed. */
AudioEngine* currentEngine() noexcept;

/** Tears the engine down: the callback listener slots first, then the engine, then JUCE's
    objects deleted at shutdown and its message manager. Only traces when there is none. */
void destroyEngine();
} // namespace kelvo::capi
