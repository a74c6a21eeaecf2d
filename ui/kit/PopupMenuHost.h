#pragma once

#include "ui/kit/MenuHost.h"

#include <QPoint>
#include <QPointer>
#include <QSize>

#include <map>

namespace kit
{
class PopupMenu;

/** The point moved so that a popup of `size` lies inside the free area of the screen under it. */
QPoint keptOnScreen (QPoint at, QSize size);

/** The application's menus: each one a PopupMenu of its own, shown with its top-left corner at
    the point asked for, moved back inside the screen's free area when it would reach past it.
    A menu counts as open until it closes by any means (a choice, Escape, a press outside, or
    `close`); the host then deletes it. Menus still open when the host ends are deleted with it.
    GUI thread only. */
class PopupMenuHost : public MenuHost
{
public:
    PopupMenuHost() = default;
    ~PopupMenuHost() override;

    PopupMenuHost (const PopupMenuHost&) = delete;
    PopupMenuHost& operator= (const PopupMenuHost&) = delete;

    int open (MenuModel menu, QPoint globalPosition) override;
    void close (int token) override;
    bool isOpen (int token) const override;

    /** The surface of an open menu; null once it closed. */
    PopupMenu* menu (int token) const;
    /** The token of the menu opened last (0 before the first). */
    int lastOpened() const noexcept { return lastToken; }

private:
    std::map<int, QPointer<PopupMenu>> menus;
    int lastToken = 0;
};
} // namespace kit
