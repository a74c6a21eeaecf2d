#include "ui/kit/MenuButton.h"

namespace kit
{
MenuButton::MenuButton (MenuHost& menuHost, Options menuOptions)
    : host (menuHost),
      options (std::move (menuOptions))
{
}

void MenuButton::anchorClicked (QPoint anchorBottomLeft, std::vector<MenuEntry> entries)
{
    if (isOpen())
    {
        host.close (*token);
        token.reset();
        return;
    }

    if (! options.header.isEmpty())
        entries.insert (entries.begin(), MenuEntry::header (options.header));

    token = host.open (MenuModel (std::move (entries), options.owner), anchorBottomLeft + options.offset);
}

bool MenuButton::isOpen() const
{
    return token && host.isOpen (*token);
}
} // namespace kit
