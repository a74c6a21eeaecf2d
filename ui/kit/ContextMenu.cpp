/*
 * Builds a menu model from the entries and their owner, sets the tap handler only when one is
 * given, and hands the model to the host, whose token it returns.
 */
#include "ui/kit/ContextMenu.h"

namespace kit
{
int showContextMenu (MenuHost& host, std::vector<MenuEntry> entries, QPoint globalPosition,
                     std::weak_ptr<const void> owner, std::function<void (QPoint)> onEntriesTap)
{
    MenuModel menu (std::move (entries), std::move (owner));
    if (onEntriesTap)
        menu.setEntriesTapHandler (std::move (onEntriesTap));
    return host.open (std::move (menu), globalPosition);
}
} // namespace kit
