/*
 * Builds the entries of a lane's context menu from its present solo and mute state and hands them
 * to the menu host. The actions hold the lane number, the mix handle and the callback by value,
 * since they may run after this function has returned.
 */
#include "ui/editor/LaneMenu.h"

#include "ui/bridge/Bound.h"
#include "ui/editing/LaneCommands.h"
#include "ui/kit/ContextMenu.h"
#include "ui/kit/MenuEntry.h"

#include <QGuiApplication>

namespace editor
{
void showLaneMenu (kit::MenuHost& menus, QPoint position, std::int64_t lane, bridge::Handle<MixHandle> mix,
                   std::function<void (std::int64_t lane)> removeLane, bool removable)
{
    const bool soloed = MIXWELL_ENGINE (mix_laneSoloState) (mix, lane);
    const bool muted = MIXWELL_ENGINE (mix_laneMuteState) (mix, lane);

    kit::MenuEntry solo;
    solo.label = soloed ? QStringLiteral ("Unsolo lane") : QStringLiteral ("Solo lane");
    solo.leadingIcon = QStringLiteral ("assets/icons/lane_solo.svg");
    solo.action = [mix, lane] {
        // Read when the entry is chosen, not when the menu opens, so a modifier pressed while the
        // menu is up still counts.
        const bool additive = QGuiApplication::keyboardModifiers().testAnyFlags (Qt::ControlModifier | Qt::MetaModifier);
        editing::toggleSolo (mix, lane, additive);
    };

    kit::MenuEntry mute;
    mute.label = muted ? QStringLiteral ("Unmute lane") : QStringLiteral ("Mute lane");
    mute.leadingIcon = QStringLiteral ("assets/icons/lane_mute.svg");
    mute.action = [mix, lane] { editing::toggleMute (mix, lane); };

    const QColor red (0xE7, 0x35, 0x50);
    kit::MenuEntry remove;
    remove.label = QStringLiteral ("Remove lane");
    remove.leadingIcon = QStringLiteral ("assets/icons/bin.svg");
    remove.textColour = red;
    remove.iconTint = red;
    remove.enabled = removable;
    // The callback moves into the closure, which then owns it; an empty callback makes the entry
    // do nothing.
    remove.action = [removeLane = std::move (removeLane), lane] {
        if (removeLane)
            removeLane (lane);
    };

    kit::showContextMenu (menus, { solo, mute, kit::MenuEntry::divider(), remove }, position);
}
} // namespace editor
