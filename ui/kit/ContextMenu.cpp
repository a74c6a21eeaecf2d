#include "ui/kit/ContextMenu.h"

namespace kit
{
int showContextMenu (MenuHost& host, std::vector<MenuEntry> entries, QPoint globalPosition,
                     std::weak_ptr<const void> owner)
{
    return host.open (MenuModel (std::move (entries), std::move (owner)), globalPosition);
}
} // namespace kit
