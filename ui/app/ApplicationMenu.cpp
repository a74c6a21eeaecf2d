/*
 * Turns a set of callbacks into a two-level menu description: small helpers build the leaf rows
 * and the submenu rows, entries() arranges them, and model() wraps that list together with the
 * caller's owner handle.
 */
#include "ui/app/ApplicationMenu.h"

namespace app
{
namespace
{
    kit::MenuEntry item (const char* label, const std::function<void()>& action)
    {
        kit::MenuEntry entry;
        entry.label = QString::fromUtf8 (label);
        entry.action = action;
        // Tests the std::function itself, not a call: a field of Actions left unset holds no
        // target and converts to false.
        entry.enabled = static_cast<bool> (action);
        return entry;
    }

    kit::MenuEntry menu (const char* label, std::vector<kit::MenuEntry> items)
    {
        kit::MenuEntry entry;
        entry.label = QString::fromUtf8 (label);
        entry.submenu = std::move (items);
        return entry;
    }
} // namespace

std::vector<kit::MenuEntry> ApplicationMenu::entries (const Actions& actions)
{
    return { menu (appMenu, { item (about, actions.about), kit::MenuEntry::divider(), item (audioSettings, actions.audioSettings),
                              kit::MenuEntry::divider(), item (quit, actions.quit) }),
             menu (viewMenu, { item (toggleFullScreen, actions.toggleFullScreen), item (minimize, actions.minimize) }) };
}

// The entries copy the callbacks, so actions may be a temporary.
kit::MenuModel ApplicationMenu::model (const Actions& actions, std::weak_ptr<const void> owner)
{
    return kit::MenuModel (entries (actions), std::move (owner));
}
} // namespace app
