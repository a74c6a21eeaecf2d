/*
 * Supplies the plug-in's token as the address of a static byte, the same on every call.
 */
#include "ui/bridge/AudioEnginePluginInterface.h"

namespace bridge
{
const void* AudioEnginePluginInterface::token()
{
    static const char verificationToken = 0;
    return &verificationToken;
}
} // namespace bridge
