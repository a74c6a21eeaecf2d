#pragma once

#include "ui/kit/MenuHost.h"
#include "ui/kit/PopupMenu.h"

#include <QPointer>

#include <map>

namespace preview
{
/** Menus on our own popup surface, as the application's popup layer shows them: each opens as
    a PopupMenu at its position and is forgotten once it closes. GUI thread. */
class PreviewMenuHost : public kit::MenuHost
{
public:
    int open (kit::MenuModel menu, QPoint globalPosition) override;
    void close (int token) override;
    bool isOpen (int token) const override { return menus.contains (token); }

    kit::PopupMenu* menu (int token) const;
    /** The token of the menu opened last (0 before the first). */
    int lastOpened() const noexcept { return lastToken; }

private:
    std::map<int, QPointer<kit::PopupMenu>> menus;
    int lastToken = 0;
};
} // namespace preview
