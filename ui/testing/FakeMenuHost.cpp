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
    if (token >= 0 && token < static_cast<int> (menus.size()))
        menus[static_cast<std::size_t> (token)].open = false;
}

bool FakeMenuHost::isOpen (int token) const
{
    return token >= 0 && token < static_cast<int> (menus.size()) && menus[static_cast<std::size_t> (token)].open;
}

int FakeMenuHost::openCount() const
{
    return static_cast<int> (std::count_if (menus.begin(), menus.end(), [] (const Shown& s) { return s.open; }));
}
} // namespace uitest
