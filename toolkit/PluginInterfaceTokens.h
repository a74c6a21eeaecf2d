#pragma once

#include "toolkit/ToolkitExport.h"
#include "toolkit/UiObject.h"

#include <memory>

namespace toolkit
{
/** The runtime's weak table of plug-in interface objects: each entered object is tied to the
    verification token of its plug-in, without being kept alive by the table. A plug-in's code
    checks with `verify` that an interface object is one it made itself. Any thread. */
class TOOLKIT_API PluginInterfaceTokens
{
public:
    /** Ties the object to the token (a later entry for the same object replaces the token). */
    static void enter (const std::shared_ptr<UiObject>& object, const void* token);

    /** Whether the object is alive and was entered with exactly this token. */
    static bool verify (const UiObject& object, const void* token);
};
} // namespace toolkit
