/*
 * Stands in for a popup host by keeping each opened menu in a list, where its index serves as its
 * token. Closing only clears the entry's open flag and nothing is erased, so tokens stay valid and
 * closed menus can still be read. Choosing goes through the open check, the entry lookup and then
 * the menu model's own choose.
 */
#include "ui/testing/FakeMenuHost.h"

#include <algorithm>

namespace uitest
{
int FakeMenuHost::open (kit::MenuModel menu, QPoint globalPosition)
{
    menus.push_back ({ std::move (menu), globalPosition, true });
    return static_cast<int> (menus.size()) - 1;
}

void FakeMenuHost::close (int token)
{
    if (isOpen (token))
        closeShown (static_cast<std::size_t> (token));
}

void FakeMenuHost::closeShown (std::size_t index)
{
    // The flag is cleared before the handler runs, so a close of the same token from inside it
    // does nothing. The handler is held in a local because it may open a menu, which can move the
    // list's elements.
    menus[index].open = false;
    const auto notifyClosed = menus[index].menu.closedNotice();
    notifyClosed();
}

bool FakeMenuHost::isOpen (int token) const
{
    return token >= 0 && token < static_cast<int> (menus.size()) && menus[static_cast<std::size_t> (token)].open;
}

int FakeMenuHost::openCount() const
{
    return static_cast<int> (std::count_if (menus.begin(), menus.end(), [] (const Shown& s) { return s.open; }));
}

bool FakeMenuHost::choose (int token, const QString& label)
{
    if (! isOpen (token))
        return false;
    const auto* entry = menus[static_cast<std::size_t> (token)].menu.find (label);
    if (entry == nullptr || ! entry->choosable())
        return false;
    if (entry->keepsMenuOpen)
    {
        // The action may open further menus: the shown entry is found again by its token after.
        const kit::MenuModel chosenFrom = menus[static_cast<std::size_t> (token)].menu;
        const bool ran = chosenFrom.choose (label);
        menus[static_cast<std::size_t> (token)].menu.refresh();
        return ran;
    }
    // Copied first, because the closed handler may grow the list and the action must run on a
    // model that stays put.
    const kit::MenuModel chosenFrom = menus[static_cast<std::size_t> (token)].menu;
    closeShown (static_cast<std::size_t> (token));
    return chosenFrom.choose (label);
}
} // namespace uitest
