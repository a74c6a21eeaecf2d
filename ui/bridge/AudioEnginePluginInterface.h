#pragma once

#include "toolkit/UiObject.h"

namespace bridge
{
/** The UI side of the engine's toolkit plug-in. It has no state; the bridge enters it, with
    `token()`, in the toolkit's table of plug-in interface objects. */
class AudioEnginePluginInterface : public UiObject
{
public:
    /** The plug-in's verification token: an address no other plug-in can hand out. */
    static const void* token();
};
} // namespace bridge
