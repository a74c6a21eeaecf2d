#pragma once

namespace bridge
{
/** Has the engine fill itself from the user's data folder (`kelvo_loadDataFromDisk`, bound
    lazily on first use). Synchronous; GUI thread, once, after `AudioEngineBridge::instance`
    has succeeded. */
void loadEngineDataFromDisk();
} // namespace bridge
