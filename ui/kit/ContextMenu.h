#pragma once

#include "ui/kit/MenuHost.h"

#include <functional>
#include <memory>
#include <vector>

namespace kit
{
/** Opens `entries`, prepared, at `globalPosition` (the point the user clicked) on `host`.
    The actions run only while `owner` lives (see MenuModel); so does `onEntriesTap`, which,
    when given, hears every tap on the menu's column of entries. Returns the menu's token. */
int showContextMenu (MenuHost& host, std::vector<MenuEntry> entries, QPoint globalPosition,
                     std::weak_ptr<const void> owner = {},
                     std::function<void (QPoint globalPosition)> onEntriesTap = {});
} // namespace kit
