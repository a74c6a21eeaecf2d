#pragma once

#include "ui/bridge/Handle.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/MenuButton.h"
#include "ui/kit/MenuEntry.h"

#include <functional>
#include <memory>
#include <vector>

namespace editor
{
/** The lanes button beside the lanes: a flat icon button that opens the menu "Lanes" with "Add
    audio lane" (while the mix has fewer than 4 lanes), a divider, and the "Notes" and "Deck
    pair" switches of the mix, each checked while on.

    Each action changes the mix through its undo manager, so it opens an unnamed transaction
    first (its own undo step, not a part of the previous command's), then calls the screen's
    refresh, which lays the lanes out again. GUI thread; the host outlives the button. */
class LanesMenu : public kit::AppButton
{
public:
    static constexpr int maximumLanes = 4;
    static constexpr const char* icon = "assets/icons/lane_options.svg";

    LanesMenu (bridge::Handle<MixHandle> mix, kit::MenuHost& host, std::function<void()> refreshScreen, QWidget* parent = nullptr);

    /** The menu's rows as the mix stands now. */
    std::vector<kit::MenuEntry> entries();
    bool isOpen() const { return button.isOpen(); }

private:
    void changed();

    bridge::Handle<MixHandle> mix;
    std::function<void()> refreshScreen;
    std::shared_ptr<int> guard = std::make_shared<int> (0);
    kit::MenuButton button;
};
} // namespace editor
