/*
 * Forwards one load request to the engine and returns no result.
 */
#include "ui/bridge/EngineData.h"

#include "ui/bridge/Bound.h"

namespace bridge
{
void loadEngineDataFromDisk()
{
    MIXWELL_ENGINE (kelvo_loadDataFromDisk)();
}
} // namespace bridge
