#pragma once

#include "ui/kit/MenuHost.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;
class QWidget;

namespace kit
{
class DelayedToolTip;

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
    ~MenuButton();

    MenuButton (const MenuButton&) = delete;
    MenuButton& operator= (const MenuButton&) = delete;

    /** Makes `anchor` the view that is clicked: a left click on it toggles the menu of the
        entries `entries` gives at that moment, and it carries the tooltip. An entry that keeps
        the menu open asks `entries` again for the rows it shows next. Attaching again moves
        both to the new anchor; the anchor may end before the button. */
    void attach (QWidget& anchor, std::function<std::vector<MenuEntry>()> entries);

    /** The anchor was clicked; `anchorBottomLeft` is in global coordinates. */
    void anchorClicked (QPoint anchorBottomLeft, std::vector<MenuEntry> entries);

    bool isOpen() const;
    const QString& toolTip() const { return options.toolTip; }
    /** The tooltip of the attached anchor; null before `attach` or once the anchor ended. */
    DelayedToolTip* anchorToolTip() const;

private:
    void detach();

    MenuHost& host;
    Options options;
    std::optional<int> token;
    std::function<std::vector<MenuEntry>()> source;
    QPointer<QObject> clicks;
    QPointer<DelayedToolTip> tip;
    QRect anchorArea;
};
} // namespace kit
