#pragma once

#include "ui/bridge/Handle.h"

#include <QPoint>

#include <cstdint>
#include <functional>

namespace kit
{
class MenuHost;
}

namespace editor
{
/** Opens the lane menu of `lane` at `position` on `menus`: "Solo lane" or "Unsolo lane",
    "Mute lane" or "Unmute lane" (the header's toggles, each in a step of its own; solo keeps
    the other lanes soloed while Ctrl or Meta is held), a divider, and "Remove lane" in #E73550, which calls `removeLane` and is enabled only
    when `removable` (the mix has more than one lane). GUI thread (engine reads). */
void showLaneMenu (kit::MenuHost& menus, QPoint position, std::int64_t lane, bridge::Handle<MixHandle> mix,
                   std::function<void (std::int64_t lane)> removeLane, bool removable);
} // namespace editor
