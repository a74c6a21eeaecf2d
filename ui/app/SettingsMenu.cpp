/*
 * Builds the settings menu's rows from a set of callbacks and toggles that menu under its button.
 * The rows are made anew at each opening, and the token kept from the last one tells the next
 * click whether to close or open.
 */
#include "ui/app/SettingsMenu.h"

#include "ui/kit/ContextMenu.h"
#include "ui/kit/MenuHost.h"
#include "ui/kit/UiTasks.h"

namespace app
{
namespace
{
    kit::MenuEntry item (const char* label, const char* icon, const std::function<void()>& action)
    {
        kit::MenuEntry entry;
        entry.label = QString::fromUtf8 (label);
        entry.leadingIcon = QString::fromUtf8 (icon);
        // An empty function converts to false, so a row without a callback is disabled and its
        // action stays unset.
        entry.enabled = static_cast<bool> (action);
        if (action)
            entry.action = kit::UiTasks::guarded ("menu action", action);
        return entry;
    }
} // namespace

SettingsMenu::SettingsMenu (kit::MenuHost& host, Actions menuActions, QWidget* parent)
    : kit::AppButton ({}, parent), menus (host), actions (std::move (menuActions))
{
    Options button;
    button.icon = icon;
    button.style = Style::flat;
    button.size = QSize (32, 32);
    button.iconSize = 20;
    button.onClick = [this] (QPoint) { openMenu(); };
    setOptions (std::move (button));
}

std::vector<kit::MenuEntry> SettingsMenu::entries (const Actions& actions)
{
    auto help = item ("Help page", "assets/icons/help.svg", actions.helpPage);
    help.trailingIcon = QStringLiteral ("assets/icons/external_link.svg");
    return {
        item ("Audio settings...", "assets/icons/settings.svg", actions.audioSettings),
        kit::MenuEntry::divider(),
        kit::MenuEntry::header (QStringLiteral ("Current version: ") + actions.version),
        item ("Check for updates...", "assets/icons/refresh.svg", actions.checkForUpdates),
        help,
        item ("Give feedback", "assets/icons/message.svg", actions.giveFeedback),
    };
}

void SettingsMenu::openMenu()
{
    // The token stays set when the menu was closed some other way, so the host is asked too; a
    // stale token falls through and is overwritten below.
    if (token && menus.isOpen (*token))
    {
        menus.close (*token);
        token.reset();
        return;
    }
    // In the button's own coordinates, 4 px under its lower edge: a height of 32 gives (0, 36)
    // before the mapping to the screen.
    token = kit::showContextMenu (menus, entries (actions), mapToGlobal (QPoint (0, height() + 4)));
}
} // namespace app
