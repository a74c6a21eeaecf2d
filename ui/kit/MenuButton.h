#pragma once

#include "ui/kit/MenuHost.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace kit
{
/** The menu behind a clickable anchor: a click opens the menu at `offset` below the anchor's
    bottom-left corner, a click while it is open closes it. An optional header becomes the
    first, non-interactive row. GUI thread only; the host must outlive the button. */
class MenuButton
{
public:
    struct Options
    {
        QString header;
        QString toolTip;          // shown after the pointer rests 1 s on the anchor; empty: none
        QPoint offset;
        std::weak_ptr<const void> owner;
    };

    MenuButton (MenuHost& host, Options options);

    /** The anchor was clicked; `anchorBottomLeft` is in global coordinates. */
    void anchorClicked (QPoint anchorBottomLeft, std::vector<MenuEntry> entries);

    bool isOpen() const;
    const QString& toolTip() const { return options.toolTip; }

private:
    MenuHost& host;
    Options options;
    std::optional<int> token;
};
} // namespace kit
