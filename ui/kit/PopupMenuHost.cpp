/*
 * Keeps a map from token to menu widget. Opening builds a popup, places it and hooks its closed
 * signal. While the host lives, that signal's handler is the one place where an entry leaves the
 * map, so closing by token only asks the popup to close and leaves the rest to the handler.
 */
#include "ui/kit/PopupMenuHost.h"

#include "ui/kit/PopupMenu.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace kit
{
QPoint keptOnScreen (QPoint at, QSize size)
{
    const auto* screen = QGuiApplication::screenAt (at);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return at;
    const QRect free = screen->availableGeometry();
    // The + 1 is there because QRect::right() is left + width - 1. On a free area 1920 wide from
    // 0, a popup 200 wide gets an x of at most 1720. One wider than the area sits at its left
    // edge, as std::max keeps clamp's upper bound from falling below the lower.
    return { std::clamp (at.x(), free.left(), std::max (free.left(), free.right() + 1 - size.width())),
             std::clamp (at.y(), free.top(), std::max (free.top(), free.bottom() + 1 - size.height())) };
}

PopupMenuHost::~PopupMenuHost()
{
    // Taken out first: a menu's end must not reach back into the map.
    const auto open = std::exchange (menus, {});
    for (const auto& [token, popup] : open)
        delete popup.data();
}

int PopupMenuHost::open (MenuModel model, QPoint globalPosition)
{
    const int token = ++lastToken;
    // Taken before the model is moved into the popup.
    auto notifyClosed = model.closedNotice();
    auto* popup = new PopupMenu (std::move (model));
    popup->move (keptOnScreen (globalPosition, popup->size()));
    // Deleted later: the menu may be inside a choice, or its own key press, when it closes.
    QObject::connect (popup, &PopupMenu::closed, popup, [this, token, popup, notifyClosed] {
        menus.erase (token);
        popup->deleteLater();
        notifyClosed();
    });
    menus[token] = popup;
    popup->show();
    return token;
}

void PopupMenuHost::close (int token)
{
    if (auto* popup = menu (token))
        popup->close();
}

bool PopupMenuHost::isOpen (int token) const
{
    return menu (token) != nullptr;
}

PopupMenu* PopupMenuHost::menu (int token) const
{
    const auto found = menus.find (token);
    return found == menus.end() ? nullptr : found->second.data();
}
} // namespace kit
