#include "engine/capi/kelvo_engine_lifecycle.h"

#include "engine/core/Log.h"

namespace
{
void destroyEngine()
{
    kelvo::core::trace (":: destroyEngine");
    kelvo::core::trace (":: engine already destroyed");
}
} // namespace

void kelvo_stopAudioEngine()
{
    kelvo::core::trace (":: kelvo_stopAudioEngine");
    destroyEngine();
}
