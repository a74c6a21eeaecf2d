#pragma once

#include "ui/kit/AppButton.h"
#include "ui/kit/MenuEntry.h"

#include <functional>
#include <optional>
#include <vector>

namespace kit
{
class MenuHost;
}

namespace app
{
/** The settings button of the main bar: a flat button with the three-line icon whose click
    opens, below it: "Audio settings...", a divider, "Current version: <version>" (a label),
    "Check for updates...", "Help page" (marked as leading out of the app) and "Give feedback".
    An item whose action is not given is shown disabled. GUI thread; the host outlives it. */
class SettingsMenu : public kit::AppButton
{
public:
    static constexpr const char* icon = "assets/icons/menu.svg";

    struct Actions
    {
        std::function<void()> audioSettings;
        std::function<void()> checkForUpdates;
        std::function<void()> helpPage;
        std::function<void()> giveFeedback;
        QString version;
    };

    SettingsMenu (kit::MenuHost& menus, Actions actions, QWidget* parent = nullptr);

    /** The menu's rows. */
    static std::vector<kit::MenuEntry> entries (const Actions& actions);

    /** Opens the menu below the button, as a click does; closes it when open. */
    void openMenu();

private:
    kit::MenuHost& menus;
    Actions actions;
    std::optional<int> token;
};
} // namespace app
