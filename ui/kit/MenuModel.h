#pragma once

#include "ui/kit/MenuEntry.h"

#include <QPoint>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kit
{
/** The rows of one open menu, prepared so that the first checked entry is highlighted when the
    menu opens, or, when none is checked, an invisible row at the top takes the focus and no
    real entry is highlighted. Choosing a row runs its action only while the row is enabled and
    the menu's owner still lives: a menu outliving its view does nothing. GUI thread only. */
class MenuModel
{
public:
    MenuModel() = default;
    /** `owner` is any object whose life bounds the actions (usually the view's); without one
        the actions always run. */
    explicit MenuModel (std::vector<MenuEntry> entries, std::weak_ptr<const void> owner = {});

    /** The preparation every menu goes through before it is shown. */
    static std::vector<MenuEntry> prepare (std::vector<MenuEntry> entries);

    const std::vector<MenuEntry>& rows() const { return prepared; }
    /** The row highlighted when the menu opens; none when the focus sink took it. */
    std::optional<std::size_t> initiallyHighlighted() const;
    /** The first row with this label, if any. */
    const MenuEntry* find (const QString& label) const;

    /** Runs the action of row `index`; false when nothing ran (out of range, not choosable,
        without an action, or its owner ended). */
    bool choose (std::size_t index) const;
    bool choose (const QString& label) const;

    /** The menu of row `index`'s submenu, owned by the same owner; empty when it has none. It
        takes neither the tap handler nor the anchor: those belong to the menu that opened. */
    MenuModel submenu (std::size_t index) const;

    /** What the menu shows after an entry that keeps it open ran; without it the rows stay. */
    void setRefresh (std::function<std::vector<MenuEntry>()> entries) { refreshEntries = std::move (entries); }
    /** Prepares the rows afresh from the refresh, if any and while the owner lives; whether
        they changed. */
    bool refresh();

    /** A handler for every tap (a click released) on this menu's column of entries, given the
        global point, run before the entry under it is chosen; only while the owner lives. */
    void setEntriesTapHandler (std::function<void (QPoint globalPosition)> handler);
    bool hasEntriesTapHandler() const { return static_cast<bool> (entriesTapped); }
    /** Runs the tap handler; false when there is none or its owner ended. */
    bool tapEntries (QPoint globalPosition) const;

    /** The control that opened the menu, in global coordinates: a press on it that closes the
        menu is not passed on to it, so that clicking it toggles the menu shut. Empty: none. */
    void setAnchorArea (QRect globalArea) { anchor = globalArea; }
    QRect anchorArea() const { return anchor; }

    /** Run once when the menu closes, whether a row was chosen or not; only while the owner
        lives. The host calls it through `closedNotice`. */
    void setClosedHandler (std::function<void()> handler) { whenClosed = std::move (handler); }
    /** What the host runs as the menu closes: the closed handler, guarded by the owner. */
    std::function<void()> closedNotice() const;

private:
    bool ownerGone() const { return hasOwner && owner.expired(); }

    std::vector<MenuEntry> prepared;
    std::function<void (QPoint)> entriesTapped;
    std::function<std::vector<MenuEntry>()> refreshEntries;
    std::function<void()> whenClosed;
    QRect anchor;
    std::weak_ptr<const void> owner;
    bool hasOwner = false;
};
} // namespace kit
