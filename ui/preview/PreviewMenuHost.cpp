/*
 * Opens each menu as a popup under a new token and keeps it in a map for lookup and closing, until
 * the popup's closed signal removes the entry.
 */
#include "ui/preview/PreviewMenuHost.h"

namespace preview
{
int PreviewMenuHost::open (kit::MenuModel menu, QPoint globalPosition)
{
    const int token = ++lastToken;
    auto* popup = new kit::PopupMenu (std::move (menu));
    popup->move (globalPosition);
    // deleteLater is used because the popup is still emitting this signal when the handler runs.
    QObject::connect (popup, &kit::PopupMenu::closed, popup, [this, token, popup] {
        menus.erase (token);
        popup->deleteLater();
    });
    menus[token] = popup;
    popup->show();
    return token;
}

void PreviewMenuHost::close (int token)
{
    if (const auto found = menus.find (token); found != menus.end() && found->second)
        found->second->close();
}

kit::PopupMenu* PreviewMenuHost::menu (int token) const
{
    const auto found = menus.find (token);
    return found == menus.end() ? nullptr : found->second.data();
}
} // namespace preview
