#pragma once

#include "ui/kit/MenuEntry.h"
#include "ui/kit/MenuModel.h"

#include <functional>
#include <memory>
#include <vector>

namespace app
{
/** The application's menu, opened from the logo (there is no system menu bar to give it to):
    "Mixwell" ("About Mixwell" | "Audio Settings..." | "Quit Mixwell") and "View" ("Toggle Full
    Screen", "Minimize"), each a submenu. An item whose action is not given is disabled. */
class ApplicationMenu
{
public:
    static constexpr const char* appMenu = "Mixwell";
    static constexpr const char* viewMenu = "View";
    static constexpr const char* about = "About Mixwell";
    static constexpr const char* audioSettings = "Audio Settings...";
    static constexpr const char* quit = "Quit Mixwell";
    static constexpr const char* toggleFullScreen = "Toggle Full Screen";
    static constexpr const char* minimize = "Minimize";

    struct Actions
    {
        std::function<void()> about;
        std::function<void()> audioSettings;
        std::function<void()> quit;
        std::function<void()> toggleFullScreen;
        std::function<void()> minimize;
    };

    static std::vector<kit::MenuEntry> entries (const Actions& actions);
    static kit::MenuModel model (const Actions& actions, std::weak_ptr<const void> owner = {});
};
} // namespace app
