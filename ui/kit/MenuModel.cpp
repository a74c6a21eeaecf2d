/*
 * Holds a menu's prepared rows and runs its callbacks only while the owner, if one was given, is
 * alive. Rows from the constructor, a refresh or a submenu all go through `prepare`, which settles
 * the initial focus, so indices refer to the prepared rows and not to the list the caller passed.
 */
#include "ui/kit/MenuModel.h"

#include <algorithm>

namespace kit
{
MenuModel::MenuModel (std::vector<MenuEntry> entries, std::weak_ptr<const void> ownerToWatch)
    : prepared (prepare (std::move (entries))),
      owner (std::move (ownerToWatch))
{
    // An empty weak_ptr and an expired one look the same, so remember whether one was given.
    const std::weak_ptr<const void> none;
    // Compares control blocks: an expired pointer still has one and so differs from `none`, an
    // empty one does not.
    hasOwner = owner.owner_before (none) || none.owner_before (owner);
}

std::vector<MenuEntry> MenuModel::prepare (std::vector<MenuEntry> entries)
{
    // Clears marks set by the caller, so that at most one row ends up highlighted.
    for (auto& entry : entries)
        entry.initiallyHighlighted = false;

    auto checked = std::find_if (entries.begin(), entries.end(), [] (const MenuEntry& entry)
                                 { return entry.kind == MenuEntry::Kind::entry && entry.checkable && entry.checked; });

    if (checked == entries.end())
    {
        // The sink shifts the other rows down: {A, B} with nothing checked becomes {sink, A, B},
        // and A has index 1.
        MenuEntry sink;
        sink.kind = MenuEntry::Kind::focusSink;
        sink.enabled = false;
        entries.insert (entries.begin(), std::move (sink));
    }
    else
    {
        checked->initiallyHighlighted = true;
    }

    return entries;
}

std::optional<std::size_t> MenuModel::initiallyHighlighted() const
{
    for (std::size_t i = 0; i < prepared.size(); ++i)
        if (prepared[i].initiallyHighlighted)
            return i;
    return std::nullopt;
}

const MenuEntry* MenuModel::find (const QString& label) const
{
    auto found = std::find_if (prepared.begin(), prepared.end(),
                               [&] (const MenuEntry& entry) { return entry.kind == MenuEntry::Kind::entry && entry.label == label; });
    // Points into `prepared`, so it is good only until a refresh replaces the rows.
    return found == prepared.end() ? nullptr : &*found;
}

bool MenuModel::choose (std::size_t index) const
{
    if (index >= prepared.size())
        return false;

    const auto& entry = prepared[index];
    if (! entry.choosable() || ! entry.action || ownerGone())
        return false;

    entry.action();
    return true;
}

bool MenuModel::choose (const QString& label) const
{
    const auto* entry = find (label);
    // `find` ignores whether the row is enabled: if the first match is disabled, nothing runs even
    // when a later row has the same label.
    return entry != nullptr && choose (static_cast<std::size_t> (entry - prepared.data()));
}

MenuModel MenuModel::submenu (std::size_t index) const
{
    MenuModel menu;
    if (index < prepared.size() && prepared[index].hasSubmenu())
    {
        // Prepares a copy, so the submenu gets its own highlight or sink and the parent's rows
        // stay as they are.
        menu.prepared = prepare (prepared[index].submenu);
        menu.owner = owner;
        menu.hasOwner = hasOwner;
    }
    return menu;
}

bool MenuModel::refresh()
{
    if (! refreshEntries || ownerGone())
        return false;
    prepared = prepare (refreshEntries());
    return true;
}

void MenuModel::setEntriesTapHandler (std::function<void (QPoint)> handler)
{
    entriesTapped = std::move (handler);
}

bool MenuModel::tapEntries (QPoint globalPosition) const
{
    if (! entriesTapped || ownerGone())
        return false;
    entriesTapped (globalPosition);
    return true;
}

std::function<void()> MenuModel::closedNotice() const
{
    if (! whenClosed)
        return [] {};
    // Holds copies of all it needs, so it can run after the model is gone. Without an owner the
    // handler runs unconditionally.
    return [handler = whenClosed, watched = owner, guarded = hasOwner] {
        if (! guarded || ! watched.expired())
            handler();
    };
}
} // namespace kit
