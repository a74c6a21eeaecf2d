#pragma once

#include "ui/kit/MenuModel.h"

#include <QPoint>

namespace kit
{
/** Where menus open: PopupMenuHost, the application's popups, or a fake in tests that keeps
    the models to read. A menu is named by the token `open` returns; tokens are never reused. GUI thread. */
class MenuHost
{
public:
    virtual ~MenuHost() = default;

    /** Shows `menu` with its top-left corner at `globalPosition`. */
    virtual int open (MenuModel menu, QPoint globalPosition) = 0;
    /** Closes the menu if it is still open; an unknown or closed token is ignored. */
    virtual void close (int token) = 0;
    virtual bool isOpen (int token) const = 0;
};
} // namespace kit
