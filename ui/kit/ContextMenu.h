#pragma once

#include "ui/kit/MenuHost.h"

#include <memory>
#include <vector>

namespace kit
{
/** Opens `entries`, prepared, at `globalPosition` (the point the user clicked) on `host`.
    The actions run only while `owner` lives (see MenuModel). Returns the menu's token. */
int showContextMenu (MenuHost& host, std::vector<MenuEntry> entries, QPoint globalPosition,
                     std::weak_ptr<const void> owner = {});
} // namespace kit
